/*
 * Checks MidiProcessor end to end. It covers byte parsing into listener calls, the stored
 * pressure, bend and controller state, sustain and sostenuto pedal handling, built-in and
 * soundfont controller defaults, bank selection for program changes, and the two reset levels. A
 * parameterized suite feeds raw messages to a fresh processor and compares the recorded calls. The
 * fixture tests send messages through helpers and drain the calls with take(), or with
 * takeChannelCalls() where the omni record's calls are not part of the expectation. Several tests
 * read state back after a sequence, so the message order is part of each case.
 */
#include "tests/synth/MidiProcessorFixture.h"

#include <algorithm>
#include <cctype>
#include <string>

using namespace listenercall;
using Calls = std::vector<MidiListenerCall>;

namespace
{
// One named message and the exact listener calls it must produce.
struct DispatchCase
{
    std::string name;
    std::vector<uint8_t> bytes;
    Calls expected;
};

// Lets gtest print a failing case by its name instead of its bytes.
void PrintTo(const DispatchCase& c, std::ostream* out) { *out << c.name; }
} // namespace

class MidiDispatch : public ::testing::TestWithParam<DispatchCase>
{
};

TEST_P(MidiDispatch, TurnsBytesIntoListenerCalls)
{
    MidiProcessor midi;
    RecordingMidiListener listener;
    midi.setListener(&listener);
    const DispatchCase& c = GetParam();
    // The whole buffer is passed, and only its leading bytes form the message, as the
    // longer-buffer case checks.
    midi.processMessage(c.bytes.data(), c.bytes.size());
    EXPECT_EQ(listener.calls, c.expected);
}

// Pitch bend joins the bytes as MSB x 128 + LSB and maps the result by (value - 8192) / 8192. So
// 0x7F 0x7F gives 16383, which is 8191/8192, and 0x00 0x00 gives -1.
INSTANTIATE_TEST_SUITE_P(
    Messages, MidiDispatch,
    ::testing::Values(
        DispatchCase{"two-byte note-off", {0x83, 60}, {key(3, 60, 0)}},
        DispatchCase{"note-off velocity unread", {0x83, 60, 0xFF}, {key(3, 60, 0)}},
        DispatchCase{"note-on", {0x90, 60, 100}, {key(0, 60, 100)}},
        DispatchCase{"note-on velocity 0 is note-off", {0x95, 61, 0}, {key(5, 61, 0)}},
        DispatchCase{"longer buffer read for its first bytes", {0x90, 60, 100, 0x80, 60}, {key(0, 60, 100)}},
        DispatchCase{"poly pressure", {0xA2, 60, 33}, {polyPressure(2, 60, 33)}},
        DispatchCase{"control change", {0xB1, 7, 99}, {controller(1, 7, 99)}},
        DispatchCase{"program change", {0xC4, 10}, {programChange(4, 0, 10)}},
        DispatchCase{"channel pressure", {0xDF, 77}, {channelPressure(15, 77)}},
        DispatchCase{"bend centre", {0xE0, 0x00, 0x40}, {pitchBend(0, 0.0f)}},
        DispatchCase{"bend top", {0xE0, 0x7F, 0x7F}, {pitchBend(0, 8191.0f / 8192.0f)}},
        DispatchCase{"bend bottom", {0xE0, 0x00, 0x00}, {pitchBend(0, -1.0f)}},
        DispatchCase{"bend low byte first", {0xE0, 0x01, 0x40}, {pitchBend(0, 1.0f / 8192.0f)}},
        // Too short, not a channel message, or no status byte first (no running status).
        DispatchCase{"empty", {}, {}},
        DispatchCase{"one byte", {0x80}, {}},
        DispatchCase{"two-byte note-on", {0x90, 60}, {}},
        DispatchCase{"two-byte poly pressure", {0xA0, 60}, {}},
        DispatchCase{"two-byte control change", {0xB0, 7}, {}},
        DispatchCase{"two-byte bend", {0xE0, 0}, {}},
        DispatchCase{"data byte first", {0x3C, 0x40, 0x40}, {}},
        DispatchCase{"sysex", {0xF0, 0x7E, 0xF7}, {}},
        DispatchCase{"song position", {0xF2, 0x10, 0x10}, {}},
        DispatchCase{"reset", {0xFF, 0x00, 0x00}, {}},
        // A byte with bit 7 set where a data byte belongs drops the message.
        DispatchCase{"key byte 0x80", {0x90, 0x80, 100}, {}},
        DispatchCase{"note-off key 0xFF", {0x80, 0xFF}, {}},
        DispatchCase{"velocity byte 0x90", {0x90, 60, 0x90}, {}},
        DispatchCase{"controller byte 0xFF", {0xB0, 0xFF, 1}, {}},
        DispatchCase{"controller value 0x80", {0xB0, 7, 0x80}, {}},
        DispatchCase{"poly pressure key 0xC0", {0xA0, 0xC0, 1}, {}},
        DispatchCase{"program byte 0x80", {0xC0, 0x80}, {}},
        DispatchCase{"pressure byte 0xF0", {0xD0, 0xF0}, {}},
        DispatchCase{"bend byte 0xFF", {0xE0, 0x7F, 0xFF}, {}}),
    [](const ::testing::TestParamInfo<DispatchCase>& info) {
        // Turns each case name into a valid test name by replacing every non-alphanumeric
        // character with an underscore.
        std::string name;
        for (char ch : info.param.name)
            name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
        return name;
    });

TEST_F(MidiProcessorTest, NullDataIsIgnored)
{
    midi.processMessage(nullptr, 3);
    EXPECT_TRUE(listener.calls.empty());
}

TEST_F(MidiProcessorTest, KeepsPressureAndBendStateThatVoicesRead)
{
    noteOn(2, 60, 90);
    // At velocity 90 the key's poly pressure reads 90 before any pressure message arrives.
    EXPECT_EQ(midi.getPolyPressure(2, 60), 90); // a note starts at its velocity
    send({0xA2, 60, 20});
    send({0xD2, 55});
    bend(2, 0);
    EXPECT_EQ(midi.getPolyPressure(2, 60), 20);
    EXPECT_EQ(midi.getChannelPressure(2), 55);
    EXPECT_EQ(midi.getPitchBend(2), -1.0f);
    EXPECT_EQ(midi.getPitchBendRange(2), 2.0f);
    EXPECT_EQ(midi.getChannelPressure(3), 0);
    // Nothing was refused, so the omni state is untouched.
    EXPECT_EQ(midi.getPolyPressure(-1, 60), 0);
    EXPECT_EQ(midi.getPitchBend(-1), 0.0f);
}

TEST_F(MidiProcessorTest, ReadsOutsideTheTablesAnswerZero)
{
    // Channels 16 and -2, controller 128 and key -1 all lie outside the tables.
    EXPECT_EQ(midi.getController(16, 7), 0);
    EXPECT_EQ(midi.getController(-2, 7), 0);
    EXPECT_EQ(midi.getController(0, 128), 0);
    EXPECT_EQ(midi.getPolyPressure(0, -1), 0);
    EXPECT_EQ(midi.getPitchBendRange(16), 0.0f);
}

TEST(DummyMidiDevice, AnswersZeroWhereAProcessorHasMidiDefaults)
{
    // A fresh processor is the reference here, with CC 7 at 127 and a bend range of 2.
    DummyMidiDevice dummy;
    MidiProcessor fresh;
    EXPECT_EQ(dummy.getController(0, 7), 0);
    EXPECT_EQ(fresh.getController(0, 7), 127);
    EXPECT_EQ(dummy.getPitchBendRange(3), 0.0f); // not the MIDI default of 2
    EXPECT_EQ(fresh.getPitchBendRange(3), 2.0f);
    EXPECT_EQ(dummy.getPitchBend(-1), 0.0f);
    EXPECT_EQ(dummy.getChannelPressure(15), 0);
    EXPECT_EQ(dummy.getPolyPressure(1, 60), 0);
}

// --- Keys and pedals ---

TEST_F(MidiProcessorTest, SustainHoldsNoteOffsAndRetriggersHeldKeys)
{
    // Sustain goes down at 127, so the two note-offs that follow are held and not reported.
    controlChange(0, 64, 127);
    noteOn(0, 60);
    noteOff(0, 60);
    send({0x90, 60, 0}); // velocity 0 is held the same way
    EXPECT_EQ(takeChannelCalls(), (Calls{controller(0, 64, 127), key(0, 60, 100)}));

    noteOn(0, 60, 80);
    // The key is held by the pedal, so a new note-on counts as a retrigger.
    EXPECT_EQ(take(), (Calls{retrigger(0, 60, 80)}));
    noteOff(0, 60);
    controlChange(0, 64, 63); // below 64 is up
    // The held key is released when the pedal goes up, and its note-off comes before the pedal's
    // controller call.
    EXPECT_EQ(takeChannelCalls(), (Calls{key(0, 60, 0), controller(0, 64, 63)}));

    // A key still down when the pedal lifts keeps sounding until its own note-off.
    controlChange(0, 64, 100);
    noteOn(0, 62);
    controlChange(0, 64, 0);
    EXPECT_EQ(take(), (Calls{controller(0, 64, 100), key(0, 62, 100), controller(0, 64, 0)}));
    noteOff(0, 62);
    EXPECT_EQ(take(), (Calls{key(0, 62, 0)}));
}

TEST_F(MidiProcessorTest, PedalHeldNoteOffClearsTheOmniKeyAtOnce)
{
    // The channel's pedal holds the note; the omni record has its own pedals, so its key is
    // released and its note-off goes out with channel -1.
    controlChange(0, 64, 127);
    noteOn(0, 60);
    take();
    noteOff(0, 60);
    // Only the omni note-off appears, while channel 0's note-off stays held.
    EXPECT_EQ(take(), (Calls{key(-1, 60, 0)}));
    controlChange(0, 64, 0);
    EXPECT_EQ(take(), (Calls{key(0, 60, 0), controller(0, 64, 0)}));
}

TEST_F(MidiProcessorTest, RetriggerNeedsAKeyDownOrHeld)
{
    noteOn(1, 40);
    noteOn(1, 40, 70); // still down
    noteOff(1, 40);
    noteOn(1, 40, 60); // released: a fresh note
    EXPECT_EQ(take(), (Calls{key(1, 40, 100), retrigger(1, 40, 70), key(1, 40, 0), key(1, 40, 60)}));
}

TEST_F(MidiProcessorTest, SostenutoHoldsOnlyTheKeysDownWhenPressed)
{
    // Key 60 is down when the sostenuto goes down, so its note-off is held. Key 64 is struck
    // afterwards and is released at once.
    noteOn(0, 60);
    controlChange(0, 66, 127);
    noteOff(0, 60);
    noteOn(0, 64);
    noteOff(0, 64); // struck after the pedal: released at once
    EXPECT_EQ(takeChannelCalls(),
              (Calls{key(0, 60, 100), controller(0, 66, 127), key(0, 64, 100), key(0, 64, 0)}));
    controlChange(0, 66, 127); // no change of state: nothing held is touched
    controlChange(0, 66, 0);
    // On release, only key 60, the key the sostenuto caught, gets its note-off.
    EXPECT_EQ(take(), (Calls{controller(0, 66, 127), key(0, 60, 0), controller(0, 66, 0)}));
}

TEST_F(MidiProcessorTest, KeyHeldByBothPedalsSoundsUntilBothAreUp)
{
    // Each pass ends with both pedals up and key 60 released, so the second pass starts from the
    // same state.
    for (bool sostenutoFirst : {true, false})
    {
        SCOPED_TRACE(sostenutoFirst ? "sostenuto released first" : "sustain released first");
        noteOn(0, 60);
        controlChange(0, 66, 127);
        noteOff(0, 60);
        controlChange(0, 64, 127); // catches the key the sostenuto holds
        take();
        controlChange(0, sostenutoFirst ? 66 : 64, 0);
        EXPECT_EQ(takeChannelCalls().size(), 1u); // the pedal controller only
        controlChange(0, sostenutoFirst ? 64 : 66, 0);
        EXPECT_EQ(takeChannelCalls(), (Calls{key(0, 60, 0), controller(0, sostenutoFirst ? 64 : 66, 0)}));
    }
}

TEST_F(MidiProcessorTest, AllSoundOffReleasesEveryKeyAndClearsThePedals)
{
    controlChange(4, 64, 127);
    noteOn(4, 60);
    noteOff(4, 60);
    take();
    controlChange(4, 120, 0);
    Calls calls = take();
    // The controller, then a note-off for every one of the 128 keys, not only the key that was
    // held.
    ASSERT_EQ(calls.size(), 129u);
    EXPECT_EQ(calls[0], controller(4, 120, 0));
    for (int key = 0; key < 128; ++key)
        EXPECT_EQ(calls[key + 1], listenercall::key(4, key, 0));
    EXPECT_FALSE(midi.getNoteState(4).sustainPedal);
    noteOn(4, 60);
    noteOff(4, 60); // the pedal is up now
    EXPECT_EQ(take(), (Calls{key(4, 60, 100), key(4, 60, 0)}));
}

TEST_F(MidiProcessorTest, AllNotesOffSkipsHeldKeys)
{
    // The sostenuto starts up, so that the press at 127 below catches key 60.
    controlChange(4, 66, 0);
    noteOn(4, 60);
    controlChange(4, 66, 127);
    noteOff(4, 60);
    noteOn(4, 61); // down, not held
    take();
    controlChange(4, 123, 0);
    Calls calls = take();
    ASSERT_EQ(calls.size(), 128u); // the controller and 127 keys
    EXPECT_EQ(calls[0], controller(4, 123, 0));
    EXPECT_EQ(std::count(calls.begin(), calls.end(), key(4, 60, 0)), 0);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), key(4, 61, 0)), 1);
    controlChange(4, 66, 0);
    // The sostenuto still holds key 60 after all-notes-off and releases it when lifted.
    EXPECT_EQ(takeChannelCalls(), (Calls{key(4, 60, 0), controller(4, 66, 0)}));
}

// --- Controllers, defaults and programs ---

TEST_F(MidiProcessorTest, BuiltInControllerDefaults)
{
    struct Case
    {
        int channel, cc, expected;
    };
    // Built-in defaults: CC 7 and 11 at 127, CC 8 and 10 at 64, the rest at 0, and CC 0 at 128 on
    // channel 9 only. The omni record follows the other channels.
    for (Case c : {Case{0, 0, 0}, Case{9, 0, 128}, Case{-1, 0, 0}, Case{8, 0, 0}, Case{3, 7, 127},
                   Case{-1, 11, 127}, Case{15, 8, 64}, Case{2, 10, 64}, Case{2, 1, 0}, Case{2, 64, 0}})
        EXPECT_EQ(midi.getController(c.channel, c.cc), c.expected) << "channel " << c.channel << " cc " << c.cc;
    EXPECT_FALSE(midi.getChannelState(3).controllerSetByUser[7]);
}

TEST_F(MidiProcessorTest, ProgramChangeAsksForBankFromCc0AndCc32)
{
    controlChange(0, 0, 1);
    controlChange(0, 32, 2);
    send({0xC0, 10});
    // The drum channel ignores CC 0 and keeps bank 128.
    controlChange(9, 0, 5);
    controlChange(9, 32, 1);
    send({0xC9, 3});
    // The bank is CC 0 + CC 32 x 256, so channel 0 gets 1 + 2 x 256 = 513. On channel 9, CC 0
    // stays at 128, its controller call is dropped, and the bank is 128 + 1 x 256.
    EXPECT_EQ(take(), (Calls{controller(0, 0, 1), controller(0, 32, 2), programChange(0, 513, 10),
                             controller(9, 32, 1), programChange(9, 128 + 256, 3)}));
    EXPECT_FALSE(midi.getChannelState(9).controllerSetByUser[0]);
}

TEST_F(MidiProcessorTest, ControllerDefaultFromTheSoundfont)
{
    struct Case
    {
        bool bipolar, negative;
        int expected;
    };
    // A unipolar positive default is 0, a unipolar negative one is 127, and a bipolar one is 64 in
    // either direction, on every channel and on the omni record.
    for (Case c : {Case{false, false, 0}, Case{false, true, 127}, Case{true, false, 64}, Case{true, true, 64}})
    {
        MidiProcessor fresh;
        fresh.setControllerDefault(1, c.bipolar, c.negative);
        for (int channel = -1; channel < 16; ++channel)
            EXPECT_EQ(fresh.getController(channel, 1), c.expected) << "channel " << channel;
    }

    controlChange(5, 1, 20);
    midi.setControllerDefault(1, false, true);
    EXPECT_EQ(midi.getController(5, 1), 20); // the user moved it there
    EXPECT_TRUE(midi.getChannelState(5).controllerSetByUser[1]);
    EXPECT_EQ(midi.getController(4, 1), 127);
    midi.reset(); // a soundfont's default survives the panic reset
    EXPECT_EQ(midi.getController(5, 1), 127);
    EXPECT_FALSE(midi.getChannelState(5).controllerSetByUser[1]);

    midi.setControllerDefault(128, true, false); // outside the table: ignored
    midi.setControllerDefault(-1, true, false);
    EXPECT_EQ(midi.getController(0, 127), 0);
}

TEST_F(MidiProcessorTest, ResetControllersKeepsUserValuesAndDropsSoundfontDefaults)
{
    controlChange(0, 7, 30);
    midi.setControllerDefault(1, true, false);
    midi.setControllerDefault(2, true, false);
    controlChange(0, 2, 10);
    // resetControllers keeps user-set values and returns soundfont-default controllers to their
    // built-in defaults. The later reset() restores every built-in default, including CC 2, since
    // its soundfont default is gone.
    midi.resetControllers();
    EXPECT_EQ(midi.getController(0, 7), 30);
    EXPECT_EQ(midi.getController(0, 1), 0);  // back to the built-in default
    EXPECT_EQ(midi.getController(0, 2), 10); // set by the user
    EXPECT_EQ(midi.getController(1, 2), 0);
    midi.reset();
    EXPECT_EQ(midi.getController(0, 7), 127);
    EXPECT_EQ(midi.getController(0, 2), 0);
}

TEST_F(MidiProcessorTest, ResetClearsEverythingSilently)
{
    controlChange(2, 64, 127);
    controlChange(2, 66, 127);
    noteOn(2, 60, 90);
    send({0xD2, 40});
    bend(2, 0x3FFF);
    controlChange(2, 101, 0);
    controlChange(2, 100, 0);
    controlChange(2, 6, 7);
    controlChange(2, 38, 0);
    take();
    // The reset makes no listener calls, even though pedals, a key and a parameter selection were
    // active.
    midi.reset();
    EXPECT_TRUE(listener.calls.empty());
    const MidiChannelState& state = midi.getChannelState(2);
    EXPECT_EQ(state.pitchBend, 0.0f);
    EXPECT_EQ(state.pitchBendRange, 2.0f);
    EXPECT_EQ(state.channelPressure, 0);
    EXPECT_EQ(state.polyPressure[60], 0);
    EXPECT_EQ(state.controllerValues[64], 0);
    EXPECT_FALSE(state.parameterIsRpn);
    EXPECT_EQ(state.dataEntryMsb, 0);
    const MidiNoteState& notes = midi.getNoteState(2);
    EXPECT_FALSE(notes.keyDown[60] || notes.sustained[60] || notes.sostenutoHeld[60]);
    EXPECT_FALSE(notes.sustainPedal || notes.sostenutoPedal);
    noteOn(2, 60); // not a retrigger any more
    EXPECT_EQ(take(), (Calls{key(2, 60, 100)}));
}
