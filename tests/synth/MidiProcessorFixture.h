#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "synth/MidiProcessor.h"
#include "tests/support/RecordingMidiListener.h"

// A processor wired to a recording listener, with short ways to send raw messages.
class MidiProcessorTest : public ::testing::Test
{
protected:
    MidiProcessorTest() { midi.setListener(&listener); }

    void send(std::initializer_list<int> bytes)
    {
        std::vector<uint8_t> message;
        for (int byte : bytes)
            message.push_back(static_cast<uint8_t>(byte));
        midi.processMessage(message.data(), message.size());
    }
    void noteOn(int channel, int key, int velocity = 100) { send({0x90 | channel, key, velocity}); }
    void noteOff(int channel, int key) { send({0x80 | channel, key, 0}); }
    void controlChange(int channel, int cc, int value) { send({0xB0 | channel, cc, value}); }
    // A 14-bit pitch-bend value, 8192 = centre.
    void bend(int channel, int value) { send({0xE0 | channel, value & 0x7F, value >> 7}); }
    void rpn(int channel, int number, int msb)
    {
        controlChange(channel, 101, number >> 7);
        controlChange(channel, 100, number & 0x7F);
        controlChange(channel, 6, msb);
    }
    // The calls that arrived since the last take, and a fresh start.
    std::vector<MidiListenerCall> take()
    {
        std::vector<MidiListenerCall> result;
        result.swap(listener.calls);
        return result;
    }
    // The same for the calls of channels 0 to 15 only.
    std::vector<MidiListenerCall> takeChannelCalls()
    {
        std::vector<MidiListenerCall> result = take();
        std::erase_if(result, [](const MidiListenerCall& call) { return call.channel < 0; });
        return result;
    }

    MidiProcessor midi;
    RecordingMidiListener listener;
};
