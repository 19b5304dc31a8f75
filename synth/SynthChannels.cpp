/*
 * Maps each MIDI event on channels 0 to 15 to a call on the synthesiser, choosing the soundfont
 * slot and preset key for each channel. For every channel and key it remembers the transposed key
 * that a note-on started. Note-offs and poly pressure look that key up instead of recomputing it,
 * so they reach the voices the note-on started.
 */
#include "synth/SynthChannels.h"

#include "soundfont/SynthReadInterfaces.h"
#include "synth/ISynthSoundfonts.h"
#include "synth/Synth.h"

namespace
{
constexpr int drumChannel = 9;
constexpr int drumPresetKey = SynthChannels::percussionBank * 128;
} // namespace

SynthChannels::SynthChannels(Synth* synthToPlay, ISynthSoundfonts* slotTable)
    : synth(synthToPlay), soundfonts(slotTable)
{
    for (int channel = 0; channel < channelCount; ++channel)
    {
        soundfontSlots[channel] = -1;
        presets[channel] = noPreset;
        // Preset keys are bank * 128 + program. Channel 9 starts on the percussion bank (128 * 128
        // = 16384, program 0); every other channel starts on bank 0, program 0.
        programChangePresets[channel] = channel == drumChannel ? drumPresetKey : 0;
        for (int key = 0; key < keyCount; ++key)
            keyMap[channel][key] = -1;
    }
}

void SynthChannels::setChannelPreset(int channel, int soundfontSlot, int preset)
{
    if (!isChannel(channel))
        return;
    soundfontSlots[channel] = soundfontSlot;
    presets[channel] = preset;
}

int SynthChannels::getChannelPreset(int channel) const
{
    if (!isChannel(channel))
        return -1;
    // A preset set through setChannelPreset wins; noPreset (-1) falls back to the last program
    // change.
    return presets[channel] >= 0 ? presets[channel] : programChangePresets[channel];
}

bool SynthChannels::processKey(int channel, int key, int velocity)
{
    if (isChannel(channel) && isKey(key))
    {
        // A velocity of 0 counts as a note-off.
        if (velocity > 0)
            noteOn(channel, key, velocity);
        else
            noteOff(channel, key);
    }
    return true;
}

void SynthChannels::noteOn(int channel, int key, int velocity)
{
    const int slot = soundfontSlots[channel];
    const int preset = getChannelPreset(channel);
    if (slot < 0 || preset < 0)
        return;
    const int bank = preset / 128;
    // The percussion bank is never transposed. With transposition 12, key 60 sounds 72 on bank 0
    // but stays 60 on bank 128; key 120 would sound 132 and is dropped below.
    const int soundingKey = key + (bank == percussionBank ? 0 : transposition);
    if (!isKey(soundingKey))
        return;
    const ISynthSoundfont* soundfont = soundfonts->getSoundfont(slot);
    if (!soundfont)
        return;
    const int presetIndex = soundfont->getPresetIndex(bank, preset % 128);
    if (presetIndex < 0)
        return;
    // The entry is recorded under the received key, so a second note-on of the same key replaces
    // it.
    keyMap[channel][key] = soundingKey;
    synth->playNote(slot, presetIndex, channel, soundingKey, velocity);
}

void SynthChannels::noteOff(int channel, int key)
{
    const int soundingKey = keyMap[channel][key];
    if (soundingKey < 0)
        return;
    keyMap[channel][key] = -1;
    // Any slot and preset match, so the release still finds the voices after the channel's
    // soundfont or preset changed. Passing false lets them release rather than cut off.
    synth->stopVoices(-1, -1, channel, soundingKey, false);
}

bool SynthChannels::retriggerKey(int channel, int key, int velocity)
{
    processKey(channel, key, 0);
    return processKey(channel, key, velocity);
}

bool SynthChannels::processPolyPressure(int channel, int key, int value)
{
    if (isChannel(channel) && isKey(key) && keyMap[channel][key] >= 0)
        synth->setPolyPressure(channel, keyMap[channel][key], value);
    return true;
}

bool SynthChannels::processChannelPressure(int channel, int value)
{
    if (isChannel(channel))
        synth->setChannelPressure(channel, value);
    return true;
}

bool SynthChannels::processController(int channel, int cc, int value)
{
    // The voices keep one value per controller number.
    if (isChannel(channel) && cc >= 0 && cc < 128)
        synth->setController(channel, cc, value);
    return true;
}

bool SynthChannels::processPitchBend(int channel, float bend)
{
    if (isChannel(channel))
        synth->setPitchBend(channel, bend);
    return true;
}

bool SynthChannels::processProgramChange(int channel, int bank, int program)
{
    if (isChannel(channel))
        programChangePresets[channel] = (bank & 0xFFFF) * 128 + (program & 0xFF);
    return true;
}

bool SynthChannels::processParameter(int channel, int number, int value, bool isRpn, int kind)
{
    if (isChannel(channel))
        synth->setMidiParameter(channel, number, value, isRpn, kind);
    return true;
}
