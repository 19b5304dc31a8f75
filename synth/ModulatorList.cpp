/*
 * Keeps the modulators of one level of one voice in a fixed array and turns their sources into
 * additions to generator slots or to other modulators. prepare resets the list for a note and, for
 * the instrument level only, loads the context's default set. add merges records and wires each
 * new modulator to a slot or to a linked modulator. readSources samples the note and MIDI values,
 * and evaluate runs compute until every linked modulator has its inputs. The set methods update
 * stored source values from later MIDI events and report whether any modulator uses that source.
 */
#include "synth/ModulatorList.h"

#include "synth/GeneratorSlot.h"
#include "synth/Generators.h"
#include "synth/ModulatorSources.h"
#include "synth/SynthContext.h"

namespace
{
// True only for a non-controller word with this index; a controller word with the same index does
// not match.
bool isGeneralSource(uint16_t word, int index)
{
    return !SourceWord::isMidiController(word) && SourceWord::index(word) == index;
}

bool isController(uint16_t word, int number)
{
    return SourceWord::isMidiController(word) && SourceWord::index(word) == number;
}

// A destination with this bit set names another modulator by the record index in its low 15 bits,
// not a generator.
constexpr uint16_t kLinkFlag = 0x8000;
} // namespace

// A source of none reads 127, the top of the 0..127 range. The pitch wheel maps a bend of -1..1 to
// 0..128, so 0 reads 64. An unknown general index reads -1, which compute treats as unreadable and
// turns into a zero factor.
double VoiceModulator::readSource(uint16_t word) const
{
    const IMidiValues& midi = context->midi();
    if (SourceWord::isMidiController(word))
        return midi.getController(channel, SourceWord::index(word));
    switch (SourceWord::index(word))
    {
    case source::none: return 127.0;
    case source::velocity: return velocity;
    case source::keyNumber: return keynum;
    case source::polyPressure: return key < 0 ? 0.0 : midi.getPolyPressure(channel, key);
    case source::channelPressure: return midi.getChannelPressure(channel);
    case source::pitchWheel: return (double(midi.getPitchBend(channel)) + 1.0) * 64.0;
    case source::pitchWheelSensitivity: return midi.getPitchBendRange(channel);
    default: return -1.0;
    }
}

// Returns false while linked inputs are still missing, so evaluate retries on a later pass. The
// computed flag keeps a finished modulator from delivering twice.
bool VoiceModulator::compute()
{
    if (received < inputs)
        return false;
    if (computed)
        return true;
    double h = 0.0;
    if (inputs == 0)
    {
        if (value >= 0.0)
            h = applySourceCurve(record.source, value);
    }
    else
    {
        double v = value;
        // Rescales the summed inputs by their summed ranges; for example, range -100..100 with a
        // sum of 50 gives (50 + 100) * 127 / 200 = 95.25. Equal bounds skip the division and use
        // the sum as it is.
        if (inputRangeHigh != inputRangeLow)
            v = (value - inputRangeLow) * 127.0 / double(inputRangeHigh - inputRangeLow);
        if (v >= 0.0)
            h = applySourceCurve(record.source, v);
    }
    double m = amountValue >= 0.0 ? applySourceCurve(record.amountSource, amountValue) : 0.0;
    double out = record.amount * h * m;
    // Transform 2 takes the absolute value of the output.
    if (record.transform == 2 && out < 0.0)
        out = -out;
    if (targetModulator)
    {
        // Besides the value, the target also receives this modulator's possible output range,
        // which becomes the target's input range for rescaling.
        auto [low, high] = getModulatorRange(record);
        targetModulator->value += out;
        targetModulator->inputRangeLow += low;
        targetModulator->inputRangeHigh += high;
        targetModulator->received += 1;
    }
    else if (targetSlot)
    {
        // At preset level the output goes through a separate slot entry point,
        // addPresetModulation.
        if (presetLevel)
            targetSlot->addPresetModulation(float(out));
        else
            targetSlot->addModulation(float(out));
    }
    computed = true;
    return true;
}

// Both the primary and the amount source may use the same index, so both are checked and either
// match counts.
bool VoiceModulator::setGeneralSource(int index, double sourceValue)
{
    bool matched = false;
    if (isGeneralSource(record.source, index))
    {
        value = sourceValue;
        matched = true;
    }
    if (isGeneralSource(record.amountSource, index))
    {
        amountValue = sourceValue;
        matched = true;
    }
    return matched;
}

bool VoiceModulator::setPolyPressure(int pressure)
{
    return setGeneralSource(source::polyPressure, pressure);
}

bool VoiceModulator::setChannelPressure(int pressure)
{
    return setGeneralSource(source::channelPressure, pressure);
}

bool VoiceModulator::setController(int number, int controllerValue)
{
    bool matched = false;
    if (isController(record.source, number))
    {
        value = controllerValue;
        matched = true;
    }
    if (isController(record.amountSource, number))
    {
        amountValue = controllerValue;
        matched = true;
    }
    return matched;
}

bool VoiceModulator::setPitchBend(float bend)
{
    // Uses the same mapping from bend to 0..128 as readSource.
    return setGeneralSource(source::pitchWheel, (1.0 + double(bend)) * 64.0);
}

bool VoiceModulator::setPitchBendRange(float semitones)
{
    return setGeneralSource(source::pitchWheelSensitivity, semitones);
}

ModulatorList::ModulatorList(GeneratorSlot* slots, bool presetLevel, const SynthContext* context)
    : slots(slots), presetLevel(presetLevel), context(context)
{
}

// Setting count to 0 drops the previous note's modulators. The stored note values are copied into
// each modulator added later.
void ModulatorList::prepare(int newChannel, int newKey, int newKeynum, int newVelocity)
{
    channel = newChannel;
    key = newKey;
    keynum = newKeynum;
    velocity = newVelocity;
    count = 0;
    if (!presetLevel)
    {
        int defaults = 0;
        const SynthModulator* records = context->getDefaultModulators(defaults);
        add(records, defaults);
    }
}

// A record equal to any listed modulator, including one appended earlier in this call, only
// overwrites that modulator's amount and index. Records beyond kCapacity are dropped. Only
// modulators appended in this call have their targets resolved.
void ModulatorList::add(const SynthModulator* records, int recordCount)
{
    int firstAppended = count;
    for (int r = 0; r < recordCount; ++r)
    {
        const SynthModulator& record = records[r];
        VoiceModulator* match = nullptr;
        for (int i = 0; i < count && !match; ++i)
        {
            const SynthModulator& listed = modulators[i].record;
            if (sameModulatorSource(listed.source, record.source) && listed.destination == record.destination
                && sameModulatorSource(listed.amountSource, record.amountSource)
                && listed.transform == record.transform)
                match = &modulators[i];
        }
        if (match)
        {
            match->record.amount = record.amount;
            match->record.index = record.index;
            continue;
        }
        if (count >= kCapacity)
            continue;
        VoiceModulator& added = modulators[count++];
        // Resets the reused entry so that targets, input counts and values from a previous note do
        // not survive.
        added = VoiceModulator{};
        added.record = record;
        added.presetLevel = presetLevel;
        added.context = context;
        added.channel = channel;
        added.key = key;
        added.keynum = keynum;
        added.velocity = velocity;
    }
    for (int i = firstAppended; i < count; ++i)
    {
        VoiceModulator& modulator = modulators[i];
        int destination = modulator.record.destination;
        if (!(destination & kLinkFlag))
        {
            // A plain destination at or beyond gen::count gets no target; compute then still runs
            // but delivers its output nowhere.
            if (destination < gen::count)
                modulator.targetSlot = &slots[destination];
            continue;
        }
        // Links to the first other new modulator whose record index matches; a self-link is never
        // made. The target's inputs count tells compute how many deliveries to wait for.
        for (int j = firstAppended; j < count; ++j)
        {
            if (j != i && modulators[j].record.index == (destination & 0x7FFF))
            {
                modulator.targetModulator = &modulators[j];
                modulators[j].inputs += 1;
                break;
            }
        }
    }
}

void ModulatorList::readSources()
{
    for (int i = 0; i < count; ++i)
    {
        VoiceModulator& modulator = modulators[i];
        // A linked modulator's value is the sum of its inputs, so its own source is not read; the
        // amount source is always read.
        if (modulator.inputs == 0)
            modulator.value = modulator.readSource(modulator.record.source);
        modulator.amountValue = modulator.readSource(modulator.record.amountSource);
    }
}

void ModulatorList::evaluate()
{
    for (int i = 0; i < count; ++i)
    {
        VoiceModulator& modulator = modulators[i];
        // Per-evaluation state is reset first, so each evaluation recomputes every output from
        // zero.
        modulator.received = 0;
        modulator.inputRangeLow = 0;
        modulator.inputRangeHigh = 0;
        modulator.computed = false;
        if (modulator.inputs > 0)
            modulator.value = 0.0;
    }
    // Linked modulators wait for their inputs; a cycle ends after count + 1 passes.
    for (int pass = 0; pass <= count; ++pass)
    {
        bool allDone = true;
        for (int i = 0; i < count; ++i)
            allDone = modulators[i].compute() && allDone;
        if (allDone)
            break;
    }
}

// The setter comes before the || so that it runs on every modulator. The result is true if any
// modulator used the source.
template <typename Setter>
bool ModulatorList::forEach(Setter setter)
{
    bool any = false;
    for (int i = 0; i < count; ++i)
        any = setter(modulators[i]) || any;
    return any;
}

bool ModulatorList::setPolyPressure(int pressure)
{
    return forEach([&](VoiceModulator& m) { return m.setPolyPressure(pressure); });
}

bool ModulatorList::setChannelPressure(int pressure)
{
    return forEach([&](VoiceModulator& m) { return m.setChannelPressure(pressure); });
}

bool ModulatorList::setController(int number, int value)
{
    return forEach([&](VoiceModulator& m) { return m.setController(number, value); });
}

bool ModulatorList::setPitchBend(float bend)
{
    return forEach([&](VoiceModulator& m) { return m.setPitchBend(bend); });
}

bool ModulatorList::setPitchBendRange(float semitones)
{
    return forEach([&](VoiceModulator& m) { return m.setPitchBendRange(semitones); });
}
