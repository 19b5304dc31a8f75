#include "tests/synth/MidiProcessorFixture.h"

using namespace listenercall;
using Calls = std::vector<MidiListenerCall>;
using Kind = MidiListenerCall::Kind;

namespace
{
// The RPN 0 notification for a range in cents, in data-entry form.
MidiListenerCall rangeNotice(int channel, int cents)
{
    return parameter(channel, 0, cents % 100 + (cents / 100) * 128, true, MidiParameterKind::dataMsbLsb);
}
} // namespace

class MpeTest : public MidiProcessorTest
{
protected:
    MpeTest()
    {
        midi.setMpeEnabled(true);
        take();
    }
    void configureZone(int channel, int members)
    {
        rpn(channel, 6, members);
    }
    std::pair<int, int> memberCounts() const
    {
        return {midi.getMpeZone(MidiProcessor::lowerZone).memberCount,
                midi.getMpeZone(MidiProcessor::upperZone).memberCount};
    }
};

TEST_F(MidiProcessorTest, EnablingMpeMakesOneLowerZoneOfFifteenMembers)
{
    controlChange(0, 7, 40);
    take();
    midi.setMpeEnabled(true);
    EXPECT_TRUE(listener.calls.empty());
    EXPECT_EQ(midi.getMpeZone(MidiProcessor::lowerZone), (MpeZone{15, 200, 4800}));
    EXPECT_EQ(midi.getMpeZone(MidiProcessor::upperZone), (MpeZone{0, 200, 4800}));
    EXPECT_EQ(midi.getPitchBendRange(0), 2.0f);
    for (int member = 1; member < 16; ++member)
        EXPECT_EQ(midi.getPitchBendRange(member), 50.0f) << member;
    EXPECT_EQ(midi.getController(0, 7), 127); // the switch resets

    controlChange(0, 7, 40);
    midi.setMpeEnabled(true); // unchanged: no reset
    EXPECT_EQ(midi.getController(0, 7), 40);
    midi.setMpeEnabled(false);
    EXPECT_EQ(midi.getController(0, 7), 127);
    EXPECT_EQ(midi.getPitchBendRange(5), 2.0f);
}

TEST_F(MpeTest, Rpn6ConfiguresZonesWithoutOverlap)
{
    struct Step
    {
        int channel, members;
        std::pair<int, int> expected;
    };
    const Step steps[] = {
        {0, 15, {15, 0}},
        {15, 4, {10, 4}},  // the upper zone takes channels 11 to 15 from the lower
        {0, 7, {7, 4}},    // 7 + 4 leaves room
        {15, 7, {7, 7}},   // 0..7 and 8..15
        {0, 14, {14, 0}},
        {15, 20, {0, 15}}, // at most 15
        {15, 0, {0, 0}},   // switched off
        {0, 15, {15, 0}},
        {15, 0, {15, 0}},  // switching a zone off leaves the other alone
    };
    for (const Step& step : steps)
    {
        configureZone(step.channel, step.members);
        EXPECT_EQ(memberCounts(), step.expected) << "RPN 6 = " << step.members << " on channel " << step.channel;
    }
}

TEST_F(MpeTest, Rpn6NotifiesChangedRangesInsteadOfPassingItself)
{
    configureZone(15, 4);
    // Channel 15 turns from lower member (50 semitones) into upper master (2); 11 to 14 stay at 50.
    EXPECT_EQ(take(), (Calls{parameter(15, 6, 0, true, MidiParameterKind::selected), rangeNotice(15, 200)}));
    EXPECT_EQ(midi.getPitchBendRange(15), 2.0f);
    EXPECT_EQ(midi.getPitchBendRange(11), 50.0f);

    configureZone(0, 2); // channels 3 to 10 leave every zone
    Calls notices = listener.callsOf(Kind::parameter);
    ASSERT_EQ(notices.size(), 1u + 8u);
    for (int channel = 3; channel <= 10; ++channel)
        EXPECT_EQ(notices[channel - 2], rangeNotice(channel, 200));
    take();

    // RPN 6 on a channel that is no master, or with MPE off, is an ordinary parameter.
    configureZone(5, 3);
    EXPECT_EQ(take().back(), parameter(5, 6, 3, true, MidiParameterKind::dataMsb));
    midi.setMpeEnabled(false);
    configureZone(0, 3);
    EXPECT_EQ(take().back(), parameter(0, 6, 3, true, MidiParameterKind::dataMsb));
}

TEST_F(MpeTest, MemberBendCombinesWithTheMasterBend)
{
    bend(0, 8192 + 2048); // master 0.25
    Calls calls = take();
    ASSERT_EQ(calls.size(), 16u);
    EXPECT_EQ(calls[0], pitchBend(0, 0.25f));
    for (int member = 1; member < 16; ++member)
        EXPECT_EQ(calls[member], pitchBend(member, static_cast<float>(200 * 0.25 / 5000))) << member;

    bend(3, 8192 + 4096); // member 0.5
    const float combined = static_cast<float>((4800 * 0.5 + 200 * 0.25) / 5000);
    EXPECT_EQ(take(), (Calls{pitchBend(3, combined)}));
    EXPECT_EQ(midi.getPitchBend(3), combined);
    EXPECT_FLOAT_EQ(midi.getPitchBend(3), 0.49f);
    EXPECT_EQ(midi.getPitchBendRange(3), 50.0f);
    EXPECT_EQ(midi.getPitchBend(-1), 0.0f);

    bend(3, 8192 + 4096); // the same again: nothing changes, nothing is said
    EXPECT_TRUE(listener.calls.empty());
}

TEST_F(MpeTest, Rpn0SetsTheZoneRanges)
{
    bend(0, 8192 + 4096); // master bend 0.5 makes the ranges show in the members' bends
    rpn(2, 0, 24);        // on a member: the member range
    EXPECT_EQ(midi.getMpeZone(MidiProcessor::lowerZone), (MpeZone{15, 200, 2400}));
    Calls notices = listener.callsOf(Kind::parameter);
    ASSERT_EQ(notices.size(), 1u + 15u); // the selection, then every member
    for (int member = 1; member < 16; ++member)
        EXPECT_EQ(notices[member], rangeNotice(member, 2600));
    EXPECT_EQ(midi.getPitchBendRange(7), 26.0f);
    EXPECT_FLOAT_EQ(midi.getPitchBend(7), static_cast<float>(200 * 0.5 / 2600));

    rpn(0, 0, 12); // on the master, MSB alone
    controlChange(0, 38, 50);
    EXPECT_EQ(midi.getMpeZone(MidiProcessor::lowerZone), (MpeZone{15, 1250, 2400}));
    EXPECT_EQ(midi.getPitchBendRange(0), 12.5f);
    EXPECT_EQ(midi.getPitchBendRange(7), 36.5f);
    EXPECT_FLOAT_EQ(midi.getPitchBend(7), static_cast<float>(1250 * 0.5 / 3650));
}

TEST_F(MpeTest, ChannelOutsideTheZonesActsAsWithoutMpe)
{
    configureZone(0, 4);
    take();
    listener.refuseChannel(7);
    bend(7, 0);
    EXPECT_EQ(take(), (Calls{pitchBend(7, -1.0f), pitchBend(-1, -1.0f)}));
    rpn(7, 0, 5);
    controlChange(7, 38, 0);
    EXPECT_EQ(midi.getPitchBendRange(7), 5.0f);
    EXPECT_EQ(take().back(), parameter(-1, 0, 5 * 128, true, MidiParameterKind::dataMsbLsb));
}

TEST_F(MpeTest, MasterControllersReachTheMembers)
{
    controlChange(0, 7, 90);
    Calls calls = take();
    ASSERT_EQ(calls.size(), 16u);
    for (int channel = 0; channel < 16; ++channel)
        EXPECT_EQ(calls[channel], controller(channel, 7, 90));
    EXPECT_TRUE(midi.getChannelState(12).controllerSetByUser[7]);

    for (int cc : {0, 32, 74})
    {
        controlChange(0, cc, 3);
        EXPECT_EQ(take(), (Calls{controller(0, cc, 3)})) << "cc " << cc;
    }
    controlChange(0, 6, 3); // data entry stays on the master
    EXPECT_EQ(take().size(), 1u);

    configureZone(15, 3);
    take();
    controlChange(15, 1, 64);
    EXPECT_EQ(take(), (Calls{controller(15, 1, 64), controller(12, 1, 64), controller(13, 1, 64),
                             controller(14, 1, 64)}));
    controlChange(14, 1, 10); // a member's controller stays its own
    EXPECT_EQ(take(), (Calls{controller(14, 1, 10)}));
}

TEST_F(MpeTest, MasterSustainHoldsTheMembersNotes)
{
    noteOn(5, 60);
    controlChange(0, 64, 127);
    noteOff(5, 60);
    takeChannelCalls();
    controlChange(0, 64, 0);
    Calls calls = takeChannelCalls();
    ASSERT_GE(calls.size(), 7u);
    EXPECT_EQ(calls[0], controller(0, 64, 0));
    EXPECT_EQ(calls[5], key(5, 60, 0)); // member 5's held note, before its pedal controller
    EXPECT_EQ(calls[6], controller(5, 64, 0));
}

TEST_F(MpeTest, ResetRestoresZoneRangesAndKeepsMembers)
{
    configureZone(0, 6);
    rpn(0, 0, 24);
    rpn(3, 0, 12);
    bend(0, 0);
    bend(3, 0x3FFF);
    take();
    midi.reset();
    EXPECT_TRUE(listener.calls.empty());
    EXPECT_EQ(midi.getMpeZone(MidiProcessor::lowerZone), (MpeZone{6, 200, 4800}));
    EXPECT_EQ(midi.getPitchBendRange(0), 2.0f);
    EXPECT_EQ(midi.getPitchBendRange(3), 50.0f);
    EXPECT_EQ(midi.getPitchBendRange(8), 2.0f);
    EXPECT_EQ(midi.getPitchBend(3), 0.0f);
    bend(3, 8192); // raw bends were cleared too: centre changes nothing
    EXPECT_TRUE(listener.calls.empty());
}
