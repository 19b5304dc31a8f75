/*
 * Holds the voice settings all voices share. The temperament offset wraps semitone distances into
 * 0..11: key 60 with temperament key 2 reads entry 10 minus entry 7, which is the degree of A (key
 * 21).
 */
#include "synth/SynthContext.h"

#include "synth/DefaultModulators.h"

const SynthModulator* SynthContext::getDefaultModulators(int& count) const
{
    return ::getDefaultModulators(defaultModulatorSet, count);
}

void SynthContext::setTuning(int newTuning, const float newTemperament[12], int key)
{
    tuning = newTuning;
    for (int i = 0; i < 12; ++i)
        temperament[i] = newTemperament[i];
    temperamentKey = key;
}

float SynthContext::getTemperamentOffset(int key) const
{
    auto degree = [](int semitones) { return ((semitones % 12) + 12) % 12; };
    return temperament[degree(key - temperamentKey)] - temperament[degree(21 - temperamentKey)];
}
