/*
 * Checks how MidiProcessor mirrors refused events onto its omni record, which the getters and
 * listener calls address as channel -1. When the listener refuses a channel, the event is reported
 * again with channel -1 and stored in the omni state; consumed events leave that state alone. The
 * fixture helpers send raw bytes, and take() drains the recorded listener calls in order. Each
 * test compares the exact call sequence, where the omni repeat follows the refused channel call,
 * and then reads the stored state back through the getters.
 */
#include "tests/synth/MidiProcessorFixture.h"

using namespace listenercall;
using Calls = std::vector<MidiListenerCall>;
using Kind = MidiListenerCall::Kind;

TEST_F(MidiProcessorTest, RefusedEventsGoToTheOmniState)
{
    listener.refuseChannel(3);
    noteOn(3, 60, 90);
    controlChange(3, 7, 50);
    send({0xA3, 60, 12});
    send({0xD3, 40});
    bend(3, 0x3000);
    // 0x3000 is 12288; minus the centre 8192 that leaves 4096, so the expected bend is 4096 / 8192
    // = 0.5.
    const float bendValue = (0x3000 - 8192) / 8192.0f;
    EXPECT_EQ(take(), (Calls{key(3, 60, 90), key(-1, 60, 90), controller(3, 7, 50), controller(-1, 7, 50),
                             polyPressure(3, 60, 12), polyPressure(-1, 60, 12), channelPressure(3, 40),
                             channelPressure(-1, 40), pitchBend(3, bendValue), pitchBend(-1, bendValue)}));
    // Every refused event is now readable from the omni state: the note-on, the controller, both
    // pressures and the bend.
    EXPECT_TRUE(midi.getNoteState(-1).keyDown[60]);
    EXPECT_EQ(midi.getController(-1, 7), 50);
    EXPECT_TRUE(midi.getChannelState(-1).controllerSetByUser[7]);
    EXPECT_EQ(midi.getPolyPressure(-1, 60), 12);
    EXPECT_EQ(midi.getChannelPressure(-1), 40);
    EXPECT_EQ(midi.getPitchBend(-1), bendValue);
    // The omni state answers retriggers by its own flags.
    noteOn(3, 60, 70);
    // Key 60 is still down on both records from the first note-on, so each reports a retrigger
    // instead of a new key.
    EXPECT_EQ(take(), (Calls{retrigger(3, 60, 70), retrigger(-1, 60, 70)}));

    // Consumed events leave the omni state alone.
    controlChange(4, 7, 10);
    EXPECT_EQ(take(), (Calls{controller(4, 7, 10)}));
    // Still the 50 stored by the refused controller on channel 3.
    EXPECT_EQ(midi.getController(-1, 7), 50);
}

TEST_F(MidiProcessorTest, RefusedProgramChangeTakesTheOmniBank)
{
    // Only program changes are refused, so the bank controller is consumed and stays on channel 3.
    listener.consumes = [](const MidiListenerCall& call) { return call.kind != Kind::programChange; };
    controlChange(3, 0, 3); // consumed: only channel 3 has bank 3
    send({0xC3, 5});
    // The omni repeat takes the omni record's own bank, 0, and not channel 3's bank 3.
    EXPECT_EQ(take(), (Calls{controller(3, 0, 3), programChange(3, 3, 5), programChange(-1, 0, 5)}));
}

TEST_F(MidiProcessorTest, WithoutListenerBothRecordsChangeAndNothingIsCalled)
{
    // With no listener, each event is stored on channel 2 and on the omni record alike, and no
    // calls are recorded.
    midi.setListener(nullptr);
    noteOn(2, 61);
    controlChange(2, 10, 5);
    // RPN 0 selected and then data 3 and 25 entered: a range of 3 + 25/100 = 3.25.
    controlChange(2, 101, 0);
    controlChange(2, 100, 0);
    controlChange(2, 6, 3);
    controlChange(2, 38, 25);
    EXPECT_TRUE(midi.getNoteState(2).keyDown[61]);
    EXPECT_TRUE(midi.getNoteState(-1).keyDown[61]);
    EXPECT_EQ(midi.getController(2, 10), 5);
    EXPECT_EQ(midi.getController(-1, 10), 5);
    EXPECT_EQ(midi.getPitchBendRange(2), 3.25f);
    EXPECT_EQ(midi.getPitchBendRange(-1), 3.25f);
    EXPECT_TRUE(listener.calls.empty());
}

TEST_F(MidiProcessorTest, RefusedPedalsHoldTheOmniNotesByTheOmniPedal)
{
    listener.refuseChannel(3);
    // The refused sustain puts the pedal down on both channel 3 and the omni record.
    controlChange(3, 64, 127);
    noteOn(3, 60);
    take();
    noteOff(3, 60); // held on both records
    EXPECT_TRUE(listener.calls.empty());
    controlChange(3, 64, 0);
    // The channel's note-off is refused while the omni pedal still holds the key; the omni
    // pedal lifts with the refused controller and lets it go.
    EXPECT_EQ(take(), (Calls{key(3, 60, 0), controller(3, 64, 0), key(-1, 60, 0), controller(-1, 64, 0)}));
    EXPECT_FALSE(midi.getNoteState(-1).sustained[60]);
}

TEST_F(MidiProcessorTest, RefusedParametersReachOmniWithoutItsOwnSelection)
{
    listener.refuseChannel(3);
    controlChange(3, 101, 0);
    controlChange(3, 100, 0);
    controlChange(3, 6, 12);
    controlChange(3, 38, 50);
    const bool rpn = true;
    // 1586 is 12 x 128 + 50, the data MSB and LSB joined.
    EXPECT_EQ(take(), (Calls{parameter(3, 0, 0, rpn, MidiParameterKind::selected),
                             parameter(-1, 0, 0, rpn, MidiParameterKind::selected),
                             parameter(3, 0, 12, rpn, MidiParameterKind::dataMsb),
                             parameter(-1, 0, 12, rpn, MidiParameterKind::dataMsb),
                             parameter(3, 0, 1586, rpn, MidiParameterKind::dataMsbLsb),
                             parameter(-1, 0, 1586, rpn, MidiParameterKind::dataMsbLsb)}));
    EXPECT_EQ(midi.getPitchBendRange(3), 12.5f);
    EXPECT_EQ(midi.getPitchBendRange(-1), 12.5f);
    const MidiChannelState& omni = midi.getChannelState(-1);
    // The omni record received the refused parameter calls but keeps its own selection and
    // data-entry fields untouched, and CC 6 is not marked as set by the user there.
    EXPECT_FALSE(omni.parameterIsRpn);
    EXPECT_EQ(omni.dataEntryMsb, 0);
    EXPECT_FALSE(omni.controllerSetByUser[6]);
}

TEST_F(MidiProcessorTest, RefusedAllSoundOffRunsAgainOnOmni)
{
    // Channel 3 refuses everything, so the note-offs that all-sound-off produces are refused too.
    listener.refuseChannel(3);
    controlChange(3, 120, 0);
    Calls calls = take();
    // The controller, its omni repeat with the omni note-offs, then the channel's note-offs,
    // each refused and repeated on omni.
    ASSERT_EQ(calls.size(), 2u + 128u + 2u * 128u);
    EXPECT_EQ(calls[0], controller(3, 120, 0));
    EXPECT_EQ(calls[1], controller(-1, 120, 0));
    EXPECT_EQ(calls[2], key(-1, 0, 0));
    EXPECT_EQ(calls[130], key(3, 0, 0));
    EXPECT_EQ(calls[131], key(-1, 0, 0));
}
