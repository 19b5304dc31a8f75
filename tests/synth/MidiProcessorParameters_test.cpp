/*
 * Checks how MidiProcessor turns RPN and NRPN controllers into parameter calls: selection by CC 99
 * to 101, data entry by CC 6 and 38, and steps by CC 96 and 97. Only RPN 0 data changes the stored
 * pitch-bend range. Parameter numbers join the selection MSB and LSB as MSB x 128 + LSB, and each
 * channel keeps its own selection.
 */
#include "tests/synth/MidiProcessorFixture.h"

using namespace listenercall;
using Calls = std::vector<MidiListenerCall>;
using enum MidiParameterKind;

TEST_F(MidiProcessorTest, PitchBendRangeByRpnZero)
{
    controlChange(0, 101, 0);
    controlChange(0, 100, 0);
    controlChange(0, 6, 12);
    EXPECT_EQ(midi.getPitchBendRange(0), 2.0f); // a lone MSB changes nothing
    controlChange(0, 38, 50);
    EXPECT_EQ(take(), (Calls{parameter(0, 0, 0, true, selected), parameter(0, 0, 12, true, dataMsb),
                             parameter(0, 0, 1586, true, dataMsbLsb)}));
    // 12 semitones from the MSB plus 50 hundredths from the LSB.
    EXPECT_EQ(midi.getPitchBendRange(0), 12.5f);
    EXPECT_EQ(midi.getPitchBendRange(1), 2.0f);
    // The data controllers are stored like any other, but never passed as controllers.
    EXPECT_EQ(midi.getController(0, 6), 12);
    EXPECT_EQ(midi.getController(0, 38), 50);
}

TEST_F(MidiProcessorTest, NrpnDataAndStepsOnlyReachTheListener)
{
    // CC 99 = 1 and CC 98 = 2 select NRPN 1 x 128 + 2 = 130.
    controlChange(1, 99, 1);
    controlChange(1, 98, 2);
    controlChange(1, 6, 70);
    controlChange(1, 38, 3);
    // The step calls carry the controller value unchanged: 5 for the increment and 1 for the
    // decrement.
    controlChange(1, 96, 5);
    controlChange(1, 97, 1);
    EXPECT_EQ(take(), (Calls{parameter(1, 130, 0, false, selected), parameter(1, 130, 70, false, dataMsb),
                             parameter(1, 130, 70 * 128 + 3, false, dataMsbLsb),
                             parameter(1, 130, 5, false, increment), parameter(1, 130, 1, false, decrement)}));
    // NRPN 0 is no pitch-bend range.
    controlChange(1, 99, 0);
    controlChange(1, 98, 0);
    controlChange(1, 6, 9);
    controlChange(1, 38, 0);
    EXPECT_EQ(midi.getPitchBendRange(1), 2.0f);
}

TEST_F(MidiProcessorTest, SelectionIsRpnWhenCc101OrCc100CameLast)
{
    struct Case
    {
        std::vector<std::pair<int, int>> selection;
        int number;
        bool isRpn;
    };
    // The MSB comes from whichever of CC 101 or 99 came last and the LSB from CC 100 or 98, so 101
    // = 1 then 98 = 2 gives NRPN 130. The kind follows the last selection controller. In the
    // fourth case CC 99 = 5 with the earlier LSB 0 gives NRPN 5 x 128 = 640.
    for (const Case& c : {Case{{{101, 1}, {100, 2}}, 130, true}, Case{{{101, 1}, {98, 2}}, 130, false},
                          Case{{{99, 3}, {100, 4}}, 388, true}, Case{{{101, 0}, {100, 0}, {99, 5}}, 640, false}})
    {
        // A fresh processor for each case, so no selection carries over from the one before.
        MidiProcessor fresh;
        RecordingMidiListener recorder;
        fresh.setListener(&recorder);
        for (auto [cc, value] : c.selection)
        {
            const uint8_t message[] = {0xB0, static_cast<uint8_t>(cc), static_cast<uint8_t>(value)};
            fresh.processMessage(message, 3);
        }
        const uint8_t increment[] = {0xB0, 96, 1};
        fresh.processMessage(increment, 3);
        EXPECT_EQ(recorder.calls.back(), parameter(0, c.number, 1, c.isRpn, MidiParameterKind::increment));
    }
}

TEST_F(MidiProcessorTest, ParameterSelectionIsPerChannel)
{
    rpn(2, 0, 4);
    // The LSB alone still sends a dataMsbLsb call, here on channel 3's default NRPN 0 with both
    // bytes 0, and so it changes no range.
    controlChange(3, 38, 0); // channel 3 has no selection of its own: parameter 0, NRPN
    EXPECT_EQ(take().back(), parameter(3, 0, 0, false, dataMsbLsb));
    EXPECT_EQ(midi.getPitchBendRange(3), 2.0f);
}
