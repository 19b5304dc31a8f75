#pragma once

#include "soundfont/SynthModulator.h"

class GeneratorSlot;
class SynthContext;

// One modulator of a voice: source values read at note start (and updated by MIDI), the
// evaluation state of one pass over its list, and where its output goes.
struct VoiceModulator
{
    SynthModulator record;
    int inputs = 0;   // modulators linked into this one
    int received = 0; // inputs delivered in the current evaluation
    int inputRangeLow = 0;
    int inputRangeHigh = 0;
    bool computed = false;
    double value = 0.0;       // primary source (0..127, -1 unreadable) or the sum of inputs
    double amountValue = 0.0; // amount source
    GeneratorSlot* targetSlot = nullptr;
    VoiceModulator* targetModulator = nullptr;
    bool presetLevel = false;
    const SynthContext* context = nullptr;
    int channel = 0;
    int key = 0;
    int keynum = 0;
    int velocity = 0;

    double readSource(uint16_t word) const;
    bool compute(); // true once all inputs have arrived and the output was delivered

    bool setPolyPressure(int pressure);
    bool setChannelPressure(int pressure);
    bool setController(int number, int controllerValue);
    bool setPitchBend(float bend);
    bool setPitchBendRange(float semitones);

private:
    bool setGeneralSource(int index, double sourceValue);
};

// The modulators of one level of one voice, at most 64, in a fixed array so that a note
// start allocates nothing.
class ModulatorList
{
public:
    static constexpr int kCapacity = 64;

    ModulatorList(GeneratorSlot* slots, bool presetLevel, const SynthContext* context);

    // Empties the list for a note; the instrument-level list starts with the default set.
    void prepare(int channel, int key, int keynum, int velocity);
    // Adds records: one equal to a listed modulator (sources, destination, transform)
    // replaces its amount; links resolve only among the records of one call.
    void add(const SynthModulator* records, int count);
    void readSources();
    void evaluate();
    void clear() { count = 0; }

    bool setPolyPressure(int pressure);
    bool setChannelPressure(int pressure);
    bool setController(int number, int value);
    bool setPitchBend(float bend);
    bool setPitchBendRange(float semitones);

    int size() const { return count; }
    const VoiceModulator& at(int position) const { return modulators[position]; }

private:
    template <typename Setter>
    bool forEach(Setter setter);

    GeneratorSlot* slots;
    bool presetLevel;
    const SynthContext* context;
    int channel = 0;
    int key = 0;
    int keynum = 0;
    int velocity = 0;
    VoiceModulator modulators[kCapacity];
    int count = 0;
};
