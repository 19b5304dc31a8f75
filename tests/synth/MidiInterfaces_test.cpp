/*
 * Checks that the dummy MIDI device answers zero to every query, on valid channels and on -1
 * alike.
 */
#include <gtest/gtest.h>

#include "synth/MidiInterfaces.h"

TEST(DummyMidiDevice, AnswersZeroEverywhere)
{
    DummyMidiDevice dummy;
    EXPECT_EQ(dummy.getController(0, 7), 0);
    EXPECT_EQ(dummy.getPitchBend(-1), 0.0f);
    EXPECT_EQ(dummy.getPitchBendRange(3), 0.0f); // 0, not the MIDI default of 2
    EXPECT_EQ(dummy.getChannelPressure(15), 0);
    EXPECT_EQ(dummy.getPolyPressure(1, 60), 0);
}
