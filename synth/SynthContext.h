#pragma once

#include "soundfont/SynthModulator.h"
#include "synth/MidiInterfaces.h"

// What all voices of one synthesiser share: the MIDI state their modulators read, the
// default-modulator set, and the tuning and temperament they play in.
class SynthContext
{
public:
    SynthContext() = default;
    SynthContext(const SynthContext&) = delete;
    SynthContext& operator=(const SynthContext&) = delete;

    // Null falls back to a device that answers 0 to everything.
    void setMidiValues(const IMidiValues* values) { midiValues = values ? values : &dummy; }
    const IMidiValues& midi() const { return *midiValues; }

    void setDefaultModulatorSet(int set) { defaultModulatorSet = set; }
    const SynthModulator* getDefaultModulators(int& count) const;

    // tuning is the reference pitch times ten (4400 for A = 440 Hz); temperament in cents
    // for C to B, relative to the temperament key (0 to 11).
    void setTuning(int newTuning, const float newTemperament[12], int key);
    int getTuning() const { return tuning; }
    // Cents of key k relative to the offset of A, so that A keeps the reference pitch.
    float getTemperamentOffset(int key) const;

private:
    DummyMidiDevice dummy;
    const IMidiValues* midiValues = &dummy;
    int tuning = 4400;
    float temperament[12] = {};
    int temperamentKey = 0;
    int defaultModulatorSet = 1;
};
