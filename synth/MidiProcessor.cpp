/*
 * Turns raw MIDI channel messages into listener calls while keeping 17 records of controller,
 * bend, pressure and key state: index 0 is the omni state and channel n sits at n + 1. Each event
 * is first recorded on its channel and offered to the listener; when the listener refuses, the
 * same event is recorded in the omni record and offered again as channel -1. Control changes also
 * drive the (N)RPN selection and data entry, the two pedals, which hold back note-offs until
 * released, and the all-notes and all-sound messages. With MPE on, RPN 6 lays out the two zones,
 * and RPN 0 and pitch bend feed updateZone, which turns each channel's raw bend and its zone's
 * ranges into the bend and range the voices read.
 */
#include "synth/MidiProcessor.h"

#include <algorithm>
#include <initializer_list>

namespace
{
// One record per MIDI channel plus the omni record at index 0, so channel c lives at c + 1.
constexpr int recordCount = MidiProcessor::channelCount + 1;
constexpr int drumChannel = 9; // MIDI channel 10
constexpr int noZone = -1;

constexpr int ccBankSelect = 0;
constexpr int ccDataEntryMsb = 6;
constexpr int ccVolume = 7;
constexpr int ccBalance = 8;
constexpr int ccPan = 10;
constexpr int ccExpression = 11;
constexpr int ccBankSelectLsb = 32;
constexpr int ccDataEntryLsb = 38;
constexpr int ccSustain = 64;
constexpr int ccSostenuto = 66;
constexpr int ccBrightness = 74;
constexpr int ccDataIncrement = 96;
constexpr int ccDataDecrement = 97;
constexpr int ccNrpnLsb = 98;
constexpr int ccNrpnMsb = 99;
constexpr int ccRpnLsb = 100;
constexpr int ccRpnMsb = 101;
constexpr int ccAllSoundOff = 120;
constexpr int ccAllNotesOff = 123;

constexpr int rpnPitchBendRange = 0;
constexpr int rpnMpeConfiguration = 6;

constexpr int kindSelected = static_cast<int>(MidiParameterKind::selected);
constexpr int kindDataMsb = static_cast<int>(MidiParameterKind::dataMsb);
constexpr int kindDataMsbLsb = static_cast<int>(MidiParameterKind::dataMsbLsb);
constexpr int kindIncrement = static_cast<int>(MidiParameterKind::increment);
constexpr int kindDecrement = static_cast<int>(MidiParameterKind::decrement);

// Fresh zone ranges, 200 cents for a master and 4800 cents for members, restored whenever a zone
// is configured or the processor is reset with MPE on.
constexpr int freshMasterCents = 200;
constexpr int freshMemberCents = 4800;
// A zone of 15 members plus its master fills all 16 channels.
constexpr int maxMemberCount = 15;

// Accepts the omni channel -1 as well as 0 to 15.
bool isChannel(int channel) { return channel >= MidiProcessor::omniChannel && channel < MidiProcessor::channelCount; }
bool isTableIndex(int index) { return index >= 0 && index < midiTableSize; }

// Semitones with the cents as hundredths: 1250 cents read 12.5.
float semitonesFromCents(int cents)
{
    return static_cast<float>(cents / 100 + (cents % 100) * 0.01);
}
} // namespace

MidiProcessor::MidiProcessor()
{
    // Starts with the lower zone spanning all 16 channels and the upper zone off; zones take
    // effect only once MPE is enabled, since zoneOf answers no zone otherwise.
    mpeZones[0] = {maxMemberCount, freshMasterCents, freshMemberCents};
    mpeZones[1] = {0, freshMasterCents, freshMemberCents};
    // Defaults must be in place first because reset copies them into the controller values.
    installBuiltInDefaults();
    reset();
}

void MidiProcessor::installBuiltInDefaults()
{
    // The omni record gets the same defaults; record drumChannel + 1 is MIDI channel 10.
    for (int record = 0; record < recordCount; ++record)
    {
        int* defaults = channels[record].controllerDefaults;
        std::fill(defaults, defaults + midiTableSize, 0);
        defaults[ccVolume] = 127;
        defaults[ccExpression] = 127;
        defaults[ccBalance] = 64;
        defaults[ccPan] = 64;
        // The drum channel plays the percussion bank until told otherwise.
        defaults[ccBankSelect] = record == drumChannel + 1 ? 128 : 0;
    }
}

void MidiProcessor::resetControllers()
{
    // Any default set by setControllerDefault is overwritten here, and the user flags stay as they
    // are, so moved controllers keep their values.
    installBuiltInDefaults();
    for (MidiChannelState& state : channels)
        for (int cc = 0; cc < midiTableSize; ++cc)
            if (!state.controllerSetByUser[cc])
                state.controllerValues[cc] = state.controllerDefaults[cc];
}

void MidiProcessor::reset()
{
    // Clears keys, held notes and both pedals without sending any note-off.
    for (MidiNoteState& noteState : notes)
        noteState = MidiNoteState{};
    for (MidiChannelState& state : channels)
    {
        std::copy(state.controllerDefaults, state.controllerDefaults + midiTableSize, state.controllerValues);
        // Every controller counts as unmoved again, so later setControllerDefault and
        // resetControllers calls reach it.
        std::fill(state.controllerSetByUser, state.controllerSetByUser + midiTableSize, false);
        std::fill(state.polyPressure, state.polyPressure + midiTableSize, 0);
        state.pitchBend = 0.0f;
        state.pitchBendRange = 2.0f;
        state.channelPressure = 0;
        state.parameterMsb = 0;
        state.parameterLsb = 0;
        state.dataEntryMsb = 0;
        state.parameterIsRpn = false;
    }
    std::fill(mpeRawPitchBend, mpeRawPitchBend + channelCount, 0.0f);

    // Member counts survive the reset; only the ranges go back to fresh. The silent update then
    // gives each zone channel its range from the zone, e.g. a member gets 200 + 4800 = 5000 cents,
    // 50 semitones, with bend 0, replacing the 2 semitones set above.
    if (mpeEnabled)
    {
        for (int zone : {lowerZone, upperZone})
        {
            mpeZones[zone].masterRangeCents = freshMasterCents;
            mpeZones[zone].memberRangeCents = freshMemberCents;
        }
        for (int zone : {lowerZone, upperZone})
            if (mpeZones[zone].memberCount > 0)
                updateZoneChannels(zone, false);
    }
}

void MidiProcessor::setMpeEnabled(bool enabled)
{
    // Switching either way restores the default layout, lower zone of 15 members and upper off,
    // and runs a full reset; with MPE off, reset leaves every range at 2 semitones.
    if (enabled == mpeEnabled)
        return;
    mpeEnabled = enabled;
    mpeZones[0] = {maxMemberCount, freshMasterCents, freshMemberCents};
    mpeZones[1] = {0, freshMasterCents, freshMemberCents};
    reset();
}

void MidiProcessor::setControllerDefault(int cc, bool bipolar, bool negative)
{
    if (!isTableIndex(cc))
        return;
    const int value = bipolar ? 64 : (negative ? 127 : 0);
    // The omni record gets the default too; a controller the user has moved keeps its value until
    // reset.
    for (MidiChannelState& state : channels)
    {
        state.controllerDefaults[cc] = value;
        if (!state.controllerSetByUser[cc])
            state.controllerValues[cc] = value;
    }
}

// The voices pass channels and controller numbers from their own records; anything outside
// the tables reads as 0 instead of reaching past them.
int MidiProcessor::getController(int channel, int cc) const
{
    return isChannel(channel) && isTableIndex(cc) ? channels[channel + 1].controllerValues[cc] : 0;
}

float MidiProcessor::getPitchBend(int channel) const
{
    return isChannel(channel) ? channels[channel + 1].pitchBend : 0.0f;
}

float MidiProcessor::getPitchBendRange(int channel) const
{
    return isChannel(channel) ? channels[channel + 1].pitchBendRange : 0.0f;
}

int MidiProcessor::getChannelPressure(int channel) const
{
    return isChannel(channel) ? channels[channel + 1].channelPressure : 0;
}

int MidiProcessor::getPolyPressure(int channel, int key) const
{
    return isChannel(channel) && isTableIndex(key) ? channels[channel + 1].polyPressure[key] : 0;
}

const MidiChannelState& MidiProcessor::getChannelState(int channel) const
{
    // Out-of-range channels get the omni record rather than an index past the array.
    return channels[isChannel(channel) ? channel + 1 : 0];
}

const MidiNoteState& MidiProcessor::getNoteState(int channel) const
{
    return notes[isChannel(channel) ? channel + 1 : 0];
}

void MidiProcessor::processMessage(const uint8_t* data, size_t size)
{
    if (data == nullptr || size < 2)
        return;
    const uint8_t status = data[0];
    // A first byte below 0x80 is a data byte, so running status is not followed; system messages
    // from 0xF0 are dropped.
    if (status < 0x80 || status >= 0xF0)
        return;
    const int channel = status & 0x0F;
    const int type = status >> 4;
    // Note-off, program change and channel pressure need only one data byte here, since note-off's
    // velocity is never read.
    const size_t needed = (type == 0x8 || type == 0xC || type == 0xD) ? 2 : 3;
    if (size < needed)
        return;
    // A byte with bit 7 set is no data byte: the message is broken, and its bytes must not
    // index the 128-entry tables.
    for (size_t i = 1; i < needed; ++i)
        if (data[i] & 0x80)
            return;

    switch (type)
    {
    case 0x8: noteOff(channel, data[1]); break;
    case 0x9:
        // Note-on with velocity 0 is a note-off.
        if (data[2] == 0)
            noteOff(channel, data[1]);
        else
            noteOn(channel, data[1], data[2]);
        break;
    case 0xA: polyPressure(channel, data[1], data[2]); break;
    case 0xB: controlChange(channel, data[1], data[2]); break;
    case 0xC: programChange(channel, data[1]); break;
    case 0xD: channelPressure(channel, data[1]); break;
    // The 14-bit value is LSB + 128 × MSB, centred on 8192: LSB 0x00 with MSB 0x40 gives 0, both
    // 0x00 give -1, both 0x7F give 8191/8192.
    case 0xE: pitchBend(channel, static_cast<float>(data[2] * 128 + data[1] - 8192) / 8192.0f); break;
    default: break;
    }
}

void MidiProcessor::noteOn(int channel, int key, int velocity)
{
    // Runs on the channel and, if the listener refuses, again on the omni record, so each record
    // tracks its own keys and pedals.
    auto apply = [&](int target) {
        // The velocity is also written as the key's polyphonic pressure, so getPolyPressure
        // returns it until a pressure message for that key arrives.
        channelRecord(target).polyPressure[key] = velocity;
        MidiNoteState& noteState = noteRecord(target);
        // A key already down or still held by a pedal is retriggered instead of started anew.
        const bool retrigger = noteState.keyDown[key] || noteState.sustained[key] || noteState.sostenutoHeld[key];
        noteState.keyDown[key] = true;
        // With sustain down the new key is held at once; sostenuto only catches keys at the moment
        // it is pressed.
        if (noteState.sustainPedal)
            noteState.sustained[key] = true;
        if (listener == nullptr)
            return false;
        return retrigger ? listener->retriggerKey(target, key, velocity)
                         : listener->processKey(target, key, velocity);
    };
    if (!apply(channel) && channel != omniChannel)
        apply(omniChannel);
}

void MidiProcessor::noteOff(int channel, int key)
{
    // The key is released on its channel first; the note-off is offered there only if no pedal
    // holds the key.
    MidiNoteState& noteState = noteRecord(channel);
    noteState.keyDown[key] = false;
    if (!noteState.sustained[key] && !noteState.sostenutoHeld[key] && listener != nullptr
        && listener->processKey(channel, key, 0))
        return;
    // When the key is pedal-held on the channel or the listener refuses, the release goes on to
    // the omni record, under the omni record's own pedals.
    if (channel == omniChannel)
        return;
    MidiNoteState& omni = noteRecord(omniChannel);
    omni.keyDown[key] = false;
    if (!omni.sustained[key] && !omni.sostenutoHeld[key] && listener != nullptr)
        listener->processKey(omniChannel, key, 0);
}

void MidiProcessor::polyPressure(int channel, int key, int value)
{
    channelRecord(channel).polyPressure[key] = value;
    if (listener != nullptr && listener->processPolyPressure(channel, key, value))
        return;
    channelRecord(omniChannel).polyPressure[key] = value;
    if (listener != nullptr)
        listener->processPolyPressure(omniChannel, key, value);
}

void MidiProcessor::channelPressure(int channel, int value)
{
    channelRecord(channel).channelPressure = value;
    if (listener != nullptr && listener->processChannelPressure(channel, value))
        return;
    channelRecord(omniChannel).channelPressure = value;
    if (listener != nullptr)
        listener->processChannelPressure(omniChannel, value);
}

void MidiProcessor::programChange(int channel, int program)
{
    // CC 32 counts in steps of 256: the bank is CC 0 + 256 × CC 32.
    auto bankOf = [this](int target) {
        const int* values = channelRecord(target).controllerValues;
        return values[ccBankSelect] + 256 * values[ccBankSelectLsb];
    };
    // The omni retry uses the omni record's bank controllers, not the channel's.
    if (listener != nullptr && listener->processProgramChange(channel, bankOf(channel), program))
        return;
    if (listener != nullptr)
        listener->processProgramChange(omniChannel, bankOf(omniChannel), program);
}

void MidiProcessor::controlChange(int channel, int cc, int received)
{
    // The drum channel keeps its percussion bank.
    if (channel == drumChannel && cc == ccBankSelect)
        return;
    // Values from processMessage are already 0 to 127; the clamp matters for the values a master
    // forwards below.
    const int value = std::clamp(received, 0, 127);
    MidiChannelState& state = channelRecord(channel);
    state.controllerValues[cc] = value;
    // Marking the controller as moved keeps resetControllers and setControllerDefault from
    // overwriting it.
    state.controllerSetByUser[cc] = true;

    switch (cc)
    {
    // Selecting an MSB only stores it; the listener hears of the selection when the LSB arrives,
    // as the number is MSB × 128 + LSB.
    case ccNrpnMsb:
    case ccRpnMsb:
        // Whichever RPN or NRPN selector came last decides the type, even if the other half came
        // from the other kind.
        state.parameterIsRpn = cc == ccRpnMsb;
        state.parameterMsb = static_cast<uint8_t>(value);
        return;
    case ccNrpnLsb:
    case ccRpnLsb:
        state.parameterIsRpn = cc == ccRpnLsb;
        state.parameterLsb = static_cast<uint8_t>(value);
        // The omni record's own selection stays as it is.
        if (listener != nullptr
            && !listener->processParameter(channel, state.selectedParameter(), 0, state.parameterIsRpn, kindSelected)
            && channel != omniChannel)
            listener->processParameter(omniChannel, state.selectedParameter(), 0, state.parameterIsRpn, kindSelected);
        return;
    case ccDataEntryMsb:
        // The MSB is kept so a following CC 38 can combine with it; on its own it is sent as the
        // value.
        state.dataEntryMsb = static_cast<uint8_t>(value);
        parameterEvent(channel, state.selectedParameter(), value, state.parameterIsRpn, kindDataMsb);
        return;
    case ccDataEntryLsb:
        // MSB 12 then LSB 50 sends 12 × 128 + 50 = 1586.
        parameterEvent(channel, state.selectedParameter(), state.dataEntryMsb * 128 + value, state.parameterIsRpn,
                       kindDataMsbLsb);
        return;
    case ccDataIncrement:
    case ccDataDecrement:
        // The parameter cases return before processController, so they are neither retried on omni
        // by that route nor copied to MPE members.
        parameterEvent(channel, state.selectedParameter(), value, state.parameterIsRpn,
                       cc == ccDataIncrement ? kindIncrement : kindDecrement);
        return;
    case ccSustain:
    // Values of 64 and up count as pressed.
    case ccSostenuto: pedal(channel, cc, value >= 64); break;
    // Wiping the note record, pedals included, leaves no key held, so the loop below sends a
    // note-off for each of the 128 keys.
    case ccAllSoundOff: noteRecord(channel) = MidiNoteState{}; break;
    default: break;
    }

    // The omni retry gets the unclamped value and runs the whole handler again on the omni record,
    // pedals and note-offs included.
    if (!(listener != nullptr && listener->processController(channel, cc, value)) && channel != omniChannel)
        controlChange(omniChannel, cc, received);

    if (cc == ccAllSoundOff)
    {
        for (int key = 0; key < midiTableSize; ++key)
            noteOff(channel, key);
    }
    else if (cc == ccAllNotesOff)
    {
        // Keys held by either pedal keep sounding; they are released when the pedal lets go.
        const MidiNoteState& noteState = noteRecord(channel);
        for (int key = 0; key < midiTableSize; ++key)
            if (!noteState.sustained[key] && !noteState.sostenutoHeld[key])
                noteOff(channel, key);
    }

    // A zone's master controls its members, except for the bank and the MPE timbre controller.
    if (isMaster(channel) && cc != ccBankSelect && cc != ccBankSelectLsb && cc != ccBrightness)
    {
        // Lower members are channels 1 to count; upper ones sit just below 15, e.g. count 3 gives
        // 12, 13 and 14. Members are never masters, so forwarding stops after one level.
        const int count = mpeZones[zoneOf(channel)].memberCount;
        if (channel == 0)
            for (int member = 1; member <= count; ++member)
                controlChange(member, cc, value);
        else
            for (int member = channelCount - 1 - count; member < channelCount - 1; ++member)
                controlChange(member, cc, value);
    }
}

void MidiProcessor::pedal(int channel, int cc, bool down)
{
    MidiNoteState& noteState = noteRecord(channel);
    const bool sustain = cc == ccSustain;
    bool& pedalDown = sustain ? noteState.sustainPedal : noteState.sostenutoPedal;
    bool(&held)[midiTableSize] = sustain ? noteState.sustained : noteState.sostenutoHeld;
    const bool(&heldByOther)[midiTableSize] = sustain ? noteState.sostenutoHeld : noteState.sustained;
    // A repeated pedal message in the same state changes nothing, so a second press does not
    // recapture keys.
    if (down == pedalDown)
        return;
    pedalDown = down;
    if (down)
    {
        // A pedal pressed catches the keys that are down or that the other pedal holds.
        for (int key = 0; key < midiTableSize; ++key)
            held[key] = noteState.keyDown[key] || heldByOther[key];
        return;
    }
    // Each key this pedal held is freed; it sounds on if still down or held by the other pedal,
    // otherwise it gets its note-off. The flag is cleared first because noteOff checks it and
    // would otherwise keep the note.
    for (int key = 0; key < midiTableSize; ++key)
    {
        if (!held[key])
            continue;
        held[key] = false;
        if (!noteState.keyDown[key] && !heldByOther[key])
            noteOff(channel, key);
    }
}

void MidiProcessor::parameterEvent(int channel, int number, int value, bool isRpn, int kind)
{
    // MPE layout and MPE bend ranges are consumed here and never reach the listener as raw
    // parameters.
    if (configureMpeZone(channel, number, value, isRpn, kind) || setMpeBendRange(channel, number, value, isRpn, kind))
        return;

    auto applyBendRange = [&](int target) {
        // Outside MPE, RPN 0 changes the range only on the combined MSB and LSB: 1586 gives 12 +
        // 50 × 0.01 = 12.5 semitones, the LSB counting cents.
        if (isRpn && number == rpnPitchBendRange && kind == kindDataMsbLsb)
            channelRecord(target).pitchBendRange = static_cast<float>(value / 128 + (value % 128) * 0.01);
    };
    applyBendRange(channel);
    if (listener != nullptr && listener->processParameter(channel, number, value, isRpn, kind))
        return;
    if (channel == omniChannel)
        return;
    applyBendRange(omniChannel);
    if (listener != nullptr)
        listener->processParameter(omniChannel, number, value, isRpn, kind);
}

bool MidiProcessor::configureMpeZone(int channel, int number, int value, bool isRpn, int kind)
{
    // Only the data MSB of RPN 6 on a zone's master channel, 0 or 15, configures a zone, and only
    // with MPE on.
    if (kind != kindDataMsb || !isRpn || number != rpnMpeConfiguration || !mpeEnabled
        || (channel != 0 && channel != channelCount - 1))
        return false;
    const int zone = channel == 0 ? lowerZone : upperZone;
    const int otherZone = zone == lowerZone ? upperZone : lowerZone;
    // Counts above 15 are capped; 0 switches the zone off.
    const int count = std::min(value, maxMemberCount);
    mpeZones[zone] = {count, freshMasterCents, freshMemberCents};
    // The zones may not overlap: the newly configured one wins. A zone switched off leaves the
    // other one alone.
    if (count > 0 && count + mpeZones[otherZone].memberCount >= maxMemberCount)
        mpeZones[otherZone].memberCount = count < 14 ? 14 - count : 0;
    // Every channel is recomputed, and the listener hears of each range and bend that changed.
    for (int target = 0; target < channelCount; ++target)
        updateZone(target, true);
    return true;
}

bool MidiProcessor::setMpeBendRange(int channel, int number, int value, bool isRpn, int kind)
{
    // Channels outside a zone fall through to the ordinary RPN 0 handling.
    if (!isRpn || number != rpnPitchBendRange || (kind != kindDataMsb && kind != kindDataMsbLsb) || channel < 0)
        return false;
    const int zone = zoneOf(channel);
    if (zone == noZone)
        return false;
    // Data MSB alone counts whole semitones, 48 giving 4800 cents; MSB and LSB together give
    // semitones × 100 plus the LSB as cents, so 1586 gives 1250.
    const int cents = kind == kindDataMsb ? value * 100 : (value / 128) * 100 + value % 128;
    // Any member's RPN sets the one range all members of the zone share.
    if (isMaster(channel))
        mpeZones[zone].masterRangeCents = cents;
    else
        mpeZones[zone].memberRangeCents = cents;
    updateZoneChannels(zone, true);
    return true;
}

void MidiProcessor::pitchBend(int channel, float bend)
{
    if (mpeEnabled)
    {
        // The raw bend is kept per channel because a member's effective bend mixes in its
        // master's.
        mpeRawPitchBend[channel] = bend;
        const int zone = zoneOf(channel);
        if (zone != noZone)
        {
            // A master's move changes each member's combined bend, so the whole zone is
            // recomputed; a member only changes itself. Zone bends never reach the omni record.
            if (isMaster(channel))
                updateZoneChannels(zone, true);
            else
                updateZone(channel, true);
            return;
        }
    }
    channelRecord(channel).pitchBend = bend;
    if (listener != nullptr && listener->processPitchBend(channel, bend))
        return;
    channelRecord(omniChannel).pitchBend = bend;
    if (listener != nullptr)
        listener->processPitchBend(omniChannel, bend);
}

void MidiProcessor::updateZoneChannels(int zone, bool notify)
{
    // The lower zone spans channels 0 to count, the upper channelCount - 1 - count to 15, masters
    // included.
    const int count = mpeZones[zone].memberCount;
    if (zone == lowerZone)
        for (int target = 0; target <= count; ++target)
            updateZone(target, notify);
    else
        for (int target = channelCount - 1 - count; target < channelCount; ++target)
            updateZone(target, notify);
}

void MidiProcessor::updateZone(int channel, bool notify)
{
    const int zone = zoneOf(channel);
    const double raw = mpeRawPitchBend[channel];
    // A channel outside any zone keeps its raw bend over 2 semitones.
    int cents = freshMasterCents;
    double bend = raw;
    if (zone != noZone)
    {
        const MpeZone& zoneState = mpeZones[zone];
        if (isMaster(channel))
        {
            cents = zoneState.masterRangeCents;
        }
        else
        {
            // The member's bend in cents is its own bend over its range plus the master's.
            const double masterRaw = mpeRawPitchBend[zone == lowerZone ? 0 : channelCount - 1];
            cents = zoneState.masterRangeCents + zoneState.memberRangeCents;
            // Bend is normalised to the summed range: master 200 cents at raw 1.0 and member 4800
            // at raw 0.5 give (2400 + 200) / 5000 = 0.52 over 50 semitones, 26 in total. A zero
            // sum gives bend 0 rather than dividing by zero.
            bend = cents == 0 ? 0.0
                              : (zoneState.memberRangeCents * raw + zoneState.masterRangeCents * masterRaw) / cents;
        }
    }

    MidiChannelState& state = channelRecord(channel);
    const float semitones = semitonesFromCents(cents);
    // Listeners hear only of changes, so recomputing a steady zone stays silent.
    if (state.pitchBendRange != semitones)
    {
        state.pitchBendRange = semitones;
        if (notify && listener != nullptr)
            listener->processParameter(channel, rpnPitchBendRange, cents % 100 + (cents / 100) * 128, true,
                                       kindDataMsbLsb);
    }
    const float combined = static_cast<float>(bend);
    if (state.pitchBend != combined)
    {
        state.pitchBend = combined;
        if (notify && listener != nullptr)
            listener->processPitchBend(channel, combined);
    }
}

int MidiProcessor::zoneOf(int channel) const
{
    // The omni record, and every channel while MPE is off, is in no zone.
    if (!mpeEnabled || channel < 0)
        return noZone;
    // channel <= count also takes in the master, channel 0; the lower zone is tested first, so it
    // wins any channel both would claim.
    if (mpeZones[lowerZone].memberCount > 0 && channel <= mpeZones[lowerZone].memberCount)
        return lowerZone;
    // E.g. upper count 3 claims channels 12 to 15.
    if (mpeZones[upperZone].memberCount > 0 && channel >= channelCount - 1 - mpeZones[upperZone].memberCount)
        return upperZone;
    return noZone;
}

bool MidiProcessor::isMaster(int channel) const
{
    const int zone = zoneOf(channel);
    // Only the first or last channel is a master, and only while its zone is on.
    return (zone == lowerZone && channel == 0) || (zone == upperZone && channel == channelCount - 1);
}
