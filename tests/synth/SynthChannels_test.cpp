/*
 * Drives raw MIDI bytes through a MidiProcessor whose listener is a SynthChannels routing layer
 * over the fixture's synthesiser, and checks which voices result. The constructor loads one
 * soundfont of five sine presets into a slot and points all sixteen channels at it. The send
 * helpers build each status byte by OR-ing the channel into its low nibble. voices() snapshots the
 * active pool as sorted tuples, so a whole expected set can be compared at once. Each test covers
 * one concern: bank and program selection, presets fixed by the engine, transposition, pedals,
 * out-of-range arguments and per-channel outputs.
 */
#include "synth/SynthChannels.h"

#include <algorithm>
#include <initializer_list>
#include <tuple>
#include <vector>

#include "synth/Voice.h"
#include "synth/VoiceParam.h"
#include "tests/synth/SynthFixture.h"

namespace
{
// MIDI bytes through the processor into the routing and the synthesiser, as the plug-in wires them.
class SynthChannelsTest : public SynthFixture
{
protected:
    // Presets of the test soundfont, by index: (0,0) (0,5) (1,5) (128,0) (128,16).
    SynthChannelsTest()
    {
        auto font = std::make_shared<FakeSoundfont>();
        for (auto [bank, program] : {std::pair{0, 0}, {0, 5}, {1, 5}, {128, 0}, {128, 16}})
            addSinePreset(*font, bank, program);
        slot = slots.addSoundfont(font);
        // Making the routing the processor's listener is what carries every send() into
        // SynthChannels; channels is already constructed here because members are initialised
        // before the constructor body runs.
        midi.setListener(&channels);
        // noPreset lets each channel follow MIDI program and bank state rather than a fixed
        // preset; the engine-preset test relies on this default.
        for (int channel = 0; channel < 16; ++channel)
            channels.setChannelPreset(channel, slot, SynthChannels::noPreset);
    }

    // std::data on an initializer_list points into the list's contiguous storage, which lives only
    // until the call returns.
    void send(std::initializer_list<uint8_t> bytes) { midi.processMessage(std::data(bytes), bytes.size()); }
    // Status 0x90 is a MIDI note-on, so channel 3 gives 0x93; velocity is always 100.
    void noteOn(int channel, int key) { send({uint8_t(0x90 | channel), uint8_t(key), 100}); }
    // A note-off carries velocity 0.
    void noteOff(int channel, int key) { send({uint8_t(0x80 | channel), uint8_t(key), 0}); }
    // Control change, e.g. CC 64 value 127 on channel 0 is B0 40 7F.
    void control(int channel, int cc, int value) { send({uint8_t(0xB0 | channel), uint8_t(cc), uint8_t(value)}); }

    // (channel, key, preset index, released) of every voice in the active range.
    using VoiceInfo = std::tuple<int, int, int, bool>;
    // A voice counts as released if it is in release or still has a release pending, so a note-off
    // reads as released even before the next render. Sorting makes the result independent of pool
    // order.
    std::vector<VoiceInfo> voices()
    {
        std::vector<VoiceInfo> found;
        synth->voicePool().getActiveVoices().forEach([&](Voice& v) {
            const VoiceParam& p = v.parameters();
            found.emplace_back(p.channel(), p.key(), p.presetIndex(), v.isReleased() || v.pendingRelease() != 0);
        });
        std::sort(found.begin(), found.end());
        return found;
    }

    // Stops every voice at once and renders until the pool is empty.
    void silence()
    {
        synth->stopVoices(-1, -1, -2, -2, true);
        SynthOutputs out(256);
        // The i == 0 term forces at least one render even if the pool already reports empty, and
        // the cap of 100 blocks of 256 frames keeps a voice that never ends from looping forever;
        // the assertion then reports it.
        for (int i = 0; i < 100 && (i == 0 || synth->hasVoices()); ++i)
            synth->render(out.table(), 256);
        ASSERT_FALSE(synth->hasVoices());
    }

    // Stays -1 until the constructor stores the slot that addSoundfont returns.
    int slot = -1;
    // synth is created by the base-class constructor, which runs first, so synth.get() is valid
    // here.
    SynthChannels channels{synth.get(), &slots};
};

TEST_F(SynthChannelsTest, ProgramAndBankChangesChooseThePresetOfLaterNotes)
{
    struct Case
    {
        int channel;
        int bankSelect; // CC 0 value, -1 for none
        int program;    // -1 for none
        int expectedPreset;
    };
    // Bank select 5 on channel 9 still yields index 4, the (128,16) preset. Bank 2 program 5 and
    // bank 0 program 7 match none of the five presets.
    const Case cases[] = {
        {0, -1, -1, 0},  // melodic channels start on bank 0, program 0
        {0, -1, 5, 1},
        {0, 1, 5, 2},
        {9, -1, -1, 3},  // MIDI channel 10 plays the percussion bank
        {9, 5, 16, 4},   // and ignores bank select
        {0, -1, 7, -1},  // absent preset: nothing plays
        {0, 2, 5, -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "channel " << c.channel << " bank " << c.bankSelect << " program "
                                        << c.program);
        silence();
        // Clears controller values left by the previous case, such as a bank select still set on
        // channel 0.
        midi.reset();
        // Gives each case a known start of bank 128 on channel 9 and bank 0 elsewhere, program 0,
        // whatever the previous case left behind.
        channels.processProgramChange(c.channel, c.channel == 9 ? 128 : 0, 0);
        if (c.bankSelect >= 0)
            control(c.channel, 0, c.bankSelect);
        if (c.program >= 0)
            send({uint8_t(0xC0 | c.channel), uint8_t(c.program)});
        noteOn(c.channel, 60);
        // A negative expectation means the bank/program pair resolves to no preset, so the note
        // must start nothing.
        if (c.expectedPreset < 0)
        {
            EXPECT_TRUE(voices().empty());
            continue;
        }
        EXPECT_EQ(voices(), (std::vector<VoiceInfo>{{c.channel, 60, c.expectedPreset, false}}));
        // The same voice stays in the pool after its note-off, now flagged as released.
        noteOff(c.channel, 60);
        EXPECT_EQ(voices(), (std::vector<VoiceInfo>{{c.channel, 60, c.expectedPreset, true}}));
    }
}

TEST_F(SynthChannelsTest, AProgramChangeWaitsWhileTheEngineSetsThePreset)
{
    // Fixes channel 0's preset from the engine side; the program change that follows must not
    // replace it.
    channels.setChannelPreset(0, slot, 5);
    send({0xC0, 0});
    EXPECT_EQ(channels.getChannelPreset(0), 5);
    noteOn(0, 60);
    noteOn(0, 61);
    // Both notes play preset index 1, the (0,5) preset, so the program change to 0 did not take
    // effect.
    EXPECT_EQ(std::get<2>(voices().at(0)), 1);

    // Handing the channel back with noPreset makes it read bank 0 program 0, and the next note
    // plays index 0.
    channels.setChannelPreset(0, slot, SynthChannels::noPreset);
    EXPECT_EQ(channels.getChannelPreset(0), 0);
    noteOn(0, 62);
    // voices() sorts by channel, then key, so element 2 is the note on key 62.
    EXPECT_EQ(std::get<2>(voices().at(2)), 0);
    // Presets read as bank * 128 + program: channel 9 holds bank 128 program 0, which is 16384,
    // and the earlier 5 was bank 0 program 5.
    EXPECT_EQ(channels.getChannelPreset(9), 128 * 128);
    // A channel outside 0..15 reports -1.
    EXPECT_EQ(channels.getChannelPreset(16), -1);
}

TEST_F(SynthChannelsTest, TranspositionKeepsNoteOffsOnTheKeysTheNotesStarted)
{
    channels.transposition = 12;
    noteOn(0, 60);
    noteOn(0, 120); // would sound as 132: dropped
    noteOn(9, 36);  // percussion is never transposed
    // Channel 0 key 60 sounds as 72. Key 120 would be 132, above 127, so it starts nothing.
    // Channel 9 stays at 36 on index 3, the percussion preset.
    EXPECT_EQ(voices(), (std::vector<VoiceInfo>{{0, 72, 0, false}, {9, 36, 3, false}}));

    // Neither a new transposition nor a switched soundfont moves the note-off.
    channels.transposition = -5;
    // Nothing was installed at slot + 1, so channel 0 now resolves no preset.
    channels.setChannelPreset(0, slot + 1, SynthChannels::noPreset);
    // Note-offs arrive with the keys as sent: they must still release the voice at 72 although -5
    // would now map 60 to 55, and the dropped key 120 must release nothing.
    noteOff(0, 60);
    noteOff(0, 120);
    noteOff(9, 36);
    EXPECT_EQ(voices(), (std::vector<VoiceInfo>{{0, 72, 0, true}, {9, 36, 3, true}}));

    // The new slot is empty: the note is dropped and its note-off finds nothing.
    noteOn(0, 64);
    noteOff(0, 64);
    // Still only the two released voices from before: the empty slot started no voice for key 64.
    EXPECT_EQ(voices().size(), 2u);
}

TEST_F(SynthChannelsTest, SustainAndSostenutoHoldTheVoicesUntilReleased)
{
    // CC 64 at 127 presses the sustain pedal.
    control(0, 64, 127);
    noteOn(0, 60);
    noteOff(0, 60);
    noteOn(0, 60); // struck again under the pedal: the old voice goes, a new one starts
    noteOff(0, 60);
    // Sorted order puts the held, unreleased voice first. The released one is the voice that the
    // repeated strike replaced.
    EXPECT_EQ(voices(), (std::vector<VoiceInfo>{{0, 60, 0, false}, {0, 60, 0, true}}));
    // Lifting the pedal releases the voice that it was holding.
    control(0, 64, 0);
    EXPECT_EQ(voices(), (std::vector<VoiceInfo>{{0, 60, 0, true}, {0, 60, 0, true}}));

    noteOn(1, 62);
    // CC 66 is sostenuto: it catches only key 62, which is already down when the pedal is pressed.
    control(1, 66, 127);
    noteOff(1, 62);
    noteOn(1, 64); // struck after the sostenuto went down: not held
    noteOff(1, 64);
    auto channelTwo = [this] {
        std::vector<VoiceInfo> found = voices();
        // std::erase_if (C++20) keeps only the voices on channel index 1.
        std::erase_if(found, [](const VoiceInfo& v) { return std::get<0>(v) != 1; });
        return found;
    };
    // Key 62 is held by sostenuto despite its note-off; key 64 was released normally.
    EXPECT_EQ(channelTwo(), (std::vector<VoiceInfo>{{1, 62, 0, false}, {1, 64, 0, true}}));
    control(1, 66, 0);
    EXPECT_EQ(channelTwo(), (std::vector<VoiceInfo>{{1, 62, 0, true}, {1, 64, 0, true}}));
}

TEST_F(SynthChannelsTest, OutOfRangeArgumentsAreConsumedAndChangeNothing)
{
    noteOn(0, 60);
    const auto before = voices();
    for (int channel : {-1, 16, 1000, -1000})
    {
        // Each call returns true even though the channel lies outside 0..15; the checks after the
        // loops show that none of these calls changed anything.
        EXPECT_TRUE(channels.processKey(channel, 60, 100));
        EXPECT_TRUE(channels.processKey(channel, 60, 0));
        EXPECT_TRUE(channels.retriggerKey(channel, 60, 100));
        EXPECT_TRUE(channels.processPolyPressure(channel, 60, 10));
        EXPECT_TRUE(channels.processChannelPressure(channel, 10));
        EXPECT_TRUE(channels.processController(channel, 123, 0));
        EXPECT_TRUE(channels.processPitchBend(channel, 0.5f));
        EXPECT_TRUE(channels.processProgramChange(channel, 0, 5));
        EXPECT_TRUE(channels.processParameter(channel, 0, 1586, true, 4));
    }
    for (int key : {-1, 128, 100000, -100000})
    {
        EXPECT_TRUE(channels.processKey(0, key, 100));
        EXPECT_TRUE(channels.processKey(0, key, 0));
        EXPECT_TRUE(channels.processPolyPressure(0, key, 10));
    }
    // Valid controller numbers are 0..127, so 128 and -1 both lie outside.
    EXPECT_TRUE(channels.processController(0, 128, 0));
    EXPECT_TRUE(channels.processController(0, -1, 0));
    EXPECT_EQ(voices(), before);
    // The program changes aimed at invalid channels left channel 0 on bank 0 program 0.
    EXPECT_EQ(channels.getChannelPreset(0), 0);
}

TEST_F(SynthChannelsTest, ChannelOutputsCarryTheirChannelAndTheEffectsPairOnlyTheEffects)
{
    constexpr int frames = 4096;
    // The second argument asks for per-channel buffers, which channel output pairs need in order
    // to receive sound.
    synth->setBufferSize(frames, true);
    SynthParameters effects;
    effects.reverbLevel = 80;
    effects.reverbSize = 50;
    effects.chorusLevel = 80;
    effects.chorusDepth = 50;
    effects.chorusFrequency = 30;
    synth->setParameters(effects);
    // CC 91 and 93 at zero remove the reverb and chorus sends on every channel, so the first
    // render must leave the effects pair silent.
    for (int channel = 0; channel < 16; ++channel)
        for (int cc : {91, 93})
            control(channel, cc, 0);

    auto loudest = [](const std::vector<float>& samples) { return peakOf(samples); };
    noteOn(2, 69);
    noteOn(5, 69);
    // Connects the channel pairs and the effects pair as well as main.
    SynthOutputs out(frames, true, true);
    synth->render(out.table(), frames);
    for (int channel = 0; channel < 16; ++channel)
    {
        SCOPED_TRACE(channel);
        const bool sounds = channel == 2 || channel == 5;
        EXPECT_EQ(loudest(out.output(Synth::channelLeftBase + channel)) > 0.01, sounds);
        EXPECT_EQ(loudest(out.output(Synth::channelRightBase + channel)) > 0.01, sounds);
    }
    // Main reads exactly zero because both sounding channels have their own pair connected.
    EXPECT_EQ(loudest(out.left()), 0.0);
    EXPECT_EQ(loudest(out.right()), 0.0);
    EXPECT_EQ(loudest(out.output(Synth::effectsLeft)), 0.0); // no send: no effect signal
    EXPECT_EQ(loudest(out.output(Synth::effectsRight)), 0.0);

    // Only channel 5 gets full sends, which is enough to bring up the effects pair.
    control(5, 91, 127);
    control(5, 93, 127);
    synth->render(out.table(), frames);
    EXPECT_GT(loudest(out.output(Synth::effectsLeft)), 0.001);
    EXPECT_GT(loudest(out.output(Synth::effectsRight)), 0.001);
    // With an effects pair connected, the effect signal does not fall back to main.
    EXPECT_EQ(loudest(out.left()), 0.0);
}
} // namespace
