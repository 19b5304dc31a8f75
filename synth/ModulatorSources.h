#pragma once

#include <cstdint>
#include <utility>

#include "soundfont/SynthModulator.h"

// Helpers over the source words of modulators (layout in soundfont/SynthModulator.h).

// General (non-controller) source indices.
namespace source
{
enum : int
{
    none = 0,
    velocity = 2,
    keyNumber = 3,
    polyPressure = 10,
    channelPressure = 13,
    pitchWheel = 14,
    pitchWheelSensitivity = 16,
};
} // namespace source

// The source word in the SF2 file's bit order (index 0-6, controller flag 7, direction 8,
// polarity 9, curve 10-15); the curve byte is shifted whole, so compare the low 16 bits.
int encodeModulatorSource(uint16_t word);

inline bool sameModulatorSource(uint16_t a, uint16_t b) { return a == b; }

// The output range (low, high) of a modulator as an input of a linked modulator.
std::pair<int, int> getModulatorRange(const SynthModulator& modulator);

// Maps a source value (0..127) through the curve of the word's first byte: linear, concave,
// convex or switch, unipolar 0..1 or bipolar -1..1. Curve types 4 and above pass x through.
double applySourceCurve(uint16_t word, double x);
