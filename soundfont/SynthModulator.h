#pragma once

#include <cstdint>

// One modulator of a zone. Source words use this system's own bit order:
// bits 0-5 curve, 6 polarity (1 = bipolar), 7 direction (1 = negative),
// 8 MIDI-controller flag, 9-15 controller number or general-source index.
struct SynthModulator
{
    uint16_t source = 0;
    uint16_t destination = 0;
    uint16_t amountSource = 0;
    uint32_t transform = 0;
    int16_t amount = 0;
    uint16_t index = 0;

    bool operator==(const SynthModulator&) const = default;
};

namespace SourceWord
{
constexpr int curve(uint16_t word) { return word & 0x3F; }
constexpr bool isBipolar(uint16_t word) { return (word >> 6) & 1; }
constexpr bool isNegative(uint16_t word) { return (word >> 7) & 1; }
constexpr bool isMidiController(uint16_t word) { return (word >> 8) & 1; }
constexpr int index(uint16_t word) { return word >> 9; }

constexpr uint16_t make(int curve, bool bipolar, bool negative, bool midiController, int index)
{
    return static_cast<uint16_t>((curve & 0x3F) | (bipolar ? 0x40 : 0) | (negative ? 0x80 : 0)
                                 | (midiController ? 0x100 : 0) | ((index & 0x7F) << 9));
}
} // namespace SourceWord
