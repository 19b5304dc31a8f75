#pragma once

#include "synth/MidiInterfaces.h"

class ISynthSoundfonts;
class Synth;

// Routes the parsed MIDI of the 16 channels to the synthesiser: which soundfont slot and preset
// each channel plays, key transposition, and for every held key the sounding key its note-on
// started, so that its note-off and poly pressure reach the same voices even after the
// transposition or the soundfont changed. Events of other channels (omni) are ignored.
// Audio thread only; nothing here allocates or locks (Synth takes its own lock).
class SynthChannels final : public IMidiListener
{
public:
    static constexpr int channelCount = 16;
    static constexpr int keyCount = 128;
    static constexpr int percussionBank = 128;
    static constexpr int noPreset = -1;

    SynthChannels(Synth* synth, ISynthSoundfonts* soundfonts);

    // Set by the engine for every channel; a preset key of -1 follows program changes.
    void setChannelPreset(int channel, int soundfontSlot, int preset);
    // The preset key the channel plays; -1 outside channels 0 to 15.
    int getChannelPreset(int channel) const;

    // Every operation answers true: nothing is left for the omni state.
    bool processKey(int channel, int key, int velocity) override;
    bool retriggerKey(int channel, int key, int velocity) override;
    bool processPolyPressure(int channel, int key, int value) override;
    bool processChannelPressure(int channel, int value) override;
    bool processController(int channel, int cc, int value) override;
    bool processPitchBend(int channel, float bend) override;
    bool processProgramChange(int channel, int bank, int program) override;
    bool processParameter(int channel, int number, int value, bool isRpn, int kind) override;

    // Semitones added to every key except on the percussion bank; written by the audio callback.
    int transposition = 0;

private:
    static bool isChannel(int channel) { return channel >= 0 && channel < channelCount; }
    static bool isKey(int key) { return key >= 0 && key < keyCount; }
    void noteOn(int channel, int key, int velocity);
    void noteOff(int channel, int key);

    Synth* synth;
    ISynthSoundfonts* soundfonts;
    int soundfontSlots[channelCount];
    int presets[channelCount];
    int programChangePresets[channelCount];
    int keyMap[channelCount][keyCount];
};
