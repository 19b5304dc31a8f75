/*
 * Checks applyControllerDefaults after a SoundFont 2 file built with Sf2Writer is loaded from
 * memory. Each MIDI controller that one of its modulators reads is set on a MidiProcessor to its
 * neutral value. CC 1 and 74 start at 127, CC 10 at 64 and CC 11 at 0. This holds on all 16
 * channels and in the omni state -1, while a value the user already sent is kept.
 */
#include <gtest/gtest.h>

#include <memory>

#include "soundfont/SynthSoundfontFile.h"
#include "synth/MidiProcessor.h"
#include "tests/support/Sf2Writer.h"

namespace
{
using Bag = Sf2Writer::Bag;
using Modulator = Sf2Writer::Modulator;

TEST(SynthSoundfontFileControllerDefaults, ControllersReadByModulatorsStartAtTheirNeutralValue)
{
    const uint16_t cc1NegativeUnipolar = Sf2Writer::sourceOperator(0, false, true, true, 1);
    const uint16_t cc10Bipolar = Sf2Writer::sourceOperator(0, true, false, true, 10);
    const uint16_t cc11PositiveUnipolar = Sf2Writer::sourceOperator(0, false, false, true, 11);
    const uint16_t cc74NegativeUnipolar = Sf2Writer::sourceOperator(0, false, true, true, 74);
    Sf2Writer writer = Sf2Writer::minimal();
    // The instrument modulators sit in a global bag and in a zone bag with generator 53 set to 0.
    // CC 1 is read in both, and CC 10 only as an amount source.
    writer.instruments[0].bags = {
        Bag{{}, {Modulator{cc1NegativeUnipolar, 8, 100, cc10Bipolar, 0}}},
        Bag{{{53, 0}}, {Modulator{cc11PositiveUnipolar, 48, 100, 0, 0}, Modulator{cc1NegativeUnipolar, 8, 50, 0, 0}}},
    };
    writer.presets[0].bags = {Bag{{}, {Modulator{cc74NegativeUnipolar, 8, 100, 0, 0}}}, Bag{{{41, 0}}, {}}};
    const std::string bytes = writer.build();
    Sf2Reader::MemorySource source(bytes.data(), bytes.size());
    std::string error;
    auto model = SynthSoundfontFile::loadSf2(source, error);
    ASSERT_TRUE(model) << error;

    MidiProcessor midi;
    // 0xB3 is a control change on channel 3, setting CC 74 to 20.
    const uint8_t userMovesCc74[] = {0xB3, 74, 20};
    midi.processMessage(userMovesCc74, sizeof userMovesCc74);
    model->applyControllerDefaults(midi);

    for (int channel = -1; channel < 16; ++channel)
    {
        EXPECT_EQ(midi.getController(channel, 1), 127) << channel;
        EXPECT_EQ(midi.getController(channel, 10), 64) << channel;
        EXPECT_EQ(midi.getController(channel, 11), 0) << channel;
        // Moved by the user before the soundfont came: on channel 3 and, as no listener took
        // the event, in the omni state.
        const bool moved = channel == 3 || channel == -1;
        EXPECT_EQ(midi.getController(channel, 74), moved ? 20 : 127) << channel;
    }
}
} // namespace
