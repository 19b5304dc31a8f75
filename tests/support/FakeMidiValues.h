/*
 * Test double for IMidiValues: a test writes values through channel() and the synthesiser reads
 * them back through the getters, both going through the same row mapping.
 */
#pragma once

#include <array>

#include "synth/MidiInterfaces.h"

// MIDI state for tests: every value settable per channel (0..15; channel -1 is the omni
// state, kept as a 17th row).
class FakeMidiValues final : public IMidiValues
{
public:
    struct Channel
    {
        std::array<int, 128> controllers{};
        std::array<int, 128> polyPressure{};
        float pitchBend = 0.0f;
        float pitchBendRange = 2.0f;
        int channelPressure = 0;
    };

    Channel& channel(int number) { return channels[row(number)]; }

    // The controller number is masked to 0..127, so cc 130 reads entry 2 instead of leaving the
    // array.
    int getController(int c, int cc) const override { return channels[row(c)].controllers[cc & 127]; }
    float getPitchBend(int c) const override { return channels[row(c)].pitchBend; }
    float getPitchBendRange(int c) const override { return channels[row(c)].pitchBendRange; }
    int getChannelPressure(int c) const override { return channels[row(c)].channelPressure; }
    int getPolyPressure(int c, int key) const override { return channels[row(c)].polyPressure[key & 127]; }

private:
    // Every number outside 0..15, not only -1, lands on row 16, so channel 16 and channel -1 share
    // one state.
    static int row(int channel) { return channel < 0 || channel > 15 ? 16 : channel; }
    std::array<Channel, 17> channels{};
};
