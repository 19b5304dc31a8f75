/*
 * Exercises PluginEngine through its public calls only. Program, mode and panic commands go into a
 * 256-entry queue that processCommands drains, and timerTick later re-posts a program change that
 * found the queue full and frees retired soundfont slots. An installed soundfont takes one of
 * slotCount slots, but the switch to it happens only when processCommands runs. The old slot then
 * passes through releaseRequested and releasable before a timer tick frees it. The fixtures build
 * SF2 bytes in memory with Sf2Writer and load them, so no files are touched.
 */
#include "plugin/PluginEngine.h"

#include "synth/SynthChannels.h"
#include "synth/SynthSoundfontSet.h"
#include "tests/support/LoadedSoundfont.h"
#include "tests/support/Sf2Writer.h"

#include <gtest/gtest.h>

namespace
{
// Presets in file order: (0, 5) "Five", (0, 0) "Zero", (128, 0) "Drums", (0, 5) "Five again".
std::shared_ptr<SynthSoundfontFile> presetFixture()
{
    // Starts from the minimal file and copies its first preset as a template for all four, so they
    // differ only in name, bank and preset number. The repeated (0, 5) pair lets the sort test
    // check that equal keys keep file order.
    Sf2Writer writer = Sf2Writer::minimal();
    const Sf2Writer::Element base = writer.presets.front();
    writer.presets.clear();
    const struct
    {
        const char* name;
        uint16_t bank, preset;
    } entries[] = {{"Five", 0, 5}, {"Zero", 0, 0}, {"Drums", 128, 0}, {"Five again", 0, 5}};
    for (const auto& e : entries)
    {
        Sf2Writer::Element preset = base;
        preset.name = e.name;
        preset.bank = e.bank;
        preset.preset = e.preset;
        writer.presets.push_back(preset);
    }
    return loadSf2Bytes(writer.build());
}

std::shared_ptr<SynthSoundfontFile> minimalSoundfont()
{
    return loadSf2Bytes(Sf2Writer::minimal().build());
}
} // namespace

TEST(PluginEngine, QueueHolds256CommandsAndTheTimerRepostsTheOneThatDidNotFit)
{
    PluginEngine engine;
    // Fills the queue exactly, since each setProgram posts one command.
    for (int i = 0; i < 256; ++i)
        engine.setProgram(i);
    EXPECT_EQ(engine.queuedCommandCount(), 256u);
    EXPECT_FALSE(engine.hasCommandOverflow());

    // The 257th command does not fit: the count stays at 256 and the program is held as an
    // overflow instead.
    engine.setProgram(300);
    EXPECT_EQ(engine.queuedCommandCount(), 256u);
    EXPECT_TRUE(engine.hasCommandOverflow());
    // A second overflowing setProgram replaces the held one, so later only 400 is re-posted, never
    // 300.
    engine.setProgram(400); // the newest choice is the one that must arrive
    engine.timerTick();     // still no room
    EXPECT_TRUE(engine.hasCommandOverflow());

    // Draining applies the queued programs in order, so channel 0 ends on 255, the last one that
    // fit.
    engine.processCommands();
    EXPECT_EQ(engine.queuedCommandCount(), 0u);
    EXPECT_EQ(engine.getSynthChannels().getChannelPreset(0), 255);

    // With room again, the tick posts the held program as one command and clears the overflow.
    engine.timerTick();
    EXPECT_FALSE(engine.hasCommandOverflow());
    EXPECT_EQ(engine.queuedCommandCount(), 1u);
    engine.processCommands();
    // In the engine's starting mode one program reaches all 16 channels.
    for (int c = 0; c < 16; ++c)
        EXPECT_EQ(engine.getSynthChannels().getChannelPreset(c), 400);

    engine.timerTick(); // nothing more to re-post
    EXPECT_EQ(engine.queuedCommandCount(), 0u);
}

TEST(PluginEngine, PanicOnAFullQueueIsDroppedWithoutTouchingTheOverflow)
{
    PluginEngine engine;
    // Unlike setProgram, a panic that finds the queue full is simply lost and records no overflow.
    for (int i = 0; i < 256; ++i)
        engine.panic();
    engine.panic();
    EXPECT_EQ(engine.queuedCommandCount(), 256u);
    EXPECT_FALSE(engine.hasCommandOverflow());
}

TEST(PluginEngine, InstallOnAFullQueueChangesNothing)
{
    PluginEngine engine;
    for (int i = 0; i < 256; ++i)
        engine.panic();
    // Installing needs queue room for its switch command; with none it returns false and slot 0
    // stays free.
    EXPECT_FALSE(engine.installSoundfont(minimalSoundfont()));
    EXPECT_FALSE(engine.hasSoundfont());
    EXPECT_EQ(engine.getSoundfontSet().state(0), SynthSoundfontSet::freeSlot);
    EXPECT_EQ(engine.queuedCommandCount(), 256u);
}

TEST(PluginEngine, PresetListIsSortedByKeyWithEqualKeysInFileOrder)
{
    PluginEngine engine;
    ASSERT_TRUE(engine.installSoundfont(presetFixture()));
    const auto presets = engine.getPresets();
    ASSERT_EQ(presets.size(), 4u);
    EXPECT_EQ(presets[0].key, 0);
    EXPECT_EQ(presets[0].name, "Zero");
    EXPECT_EQ(presets[1].key, 5);
    EXPECT_EQ(presets[1].name, "Five");
    EXPECT_EQ(presets[2].key, 5);
    EXPECT_EQ(presets[2].name, "Five again");
    // Bank 128 preset 0 gives key 16384, that is bank * 128 + preset, so it sorts after every bank
    // 0 preset.
    EXPECT_EQ(presets[3].key, 16384);
    EXPECT_EQ(presets[3].name, "Drums");
    EXPECT_EQ(engine.getSoundfontInfo("INAM"), "Fixture");
}

TEST(PluginEngine, InstallFallsBackToTheFirstPresetOnlyInTheOnePresetModes)
{
    const struct
    {
        ProgramMode mode;
        int program;
        int programAfter;
        uint32_t commandsPosted; // the switch, and a presets command when the program moved
    } cases[] = {
        {ProgramMode::onePreset, 3, 0, 2},
        {ProgramMode::onePreset, 5, 5, 1},
        {ProgramMode::mpe, 3, 0, 2},
        {ProgramMode::sixteenChannels, 3, 3, 1},
    };
    // The fixture has only keys 0, 5 and 16384. Program 3 therefore falls back to the first sorted
    // preset, 0, in onePreset and mpe, which adds a presets command. sixteenChannels keeps 3, and
    // program 5 exists, so it never moves.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(static_cast<int>(c.mode));
        SCOPED_TRACE(c.program);
        PluginEngine engine;
        engine.setMode(c.mode);
        engine.setProgram(c.program);
        // Channel 2's own program must survive every install.
        engine.setChannelProgram(2, 77);
        engine.processCommands();

        ASSERT_TRUE(engine.installSoundfont(presetFixture()));
        EXPECT_EQ(engine.getProgram(), c.programAfter);
        EXPECT_EQ(engine.getChannelProgram(2), 77);
        EXPECT_EQ(engine.queuedCommandCount(), c.commandsPosted);

        engine.processCommands();
        EXPECT_EQ(engine.playingSlot(), 0);
        // Only sixteenChannels plays channel 2's own program; the other modes give it the engine
        // program.
        const int expected = c.mode == ProgramMode::sixteenChannels ? 77 : c.programAfter;
        EXPECT_EQ(engine.getSynthChannels().getChannelPreset(2), expected);
    }
}

TEST(PluginEngine, SwitchRetiresTheOldSlotWhichIsFreedOnlyAfterReleaseAndTimer)
{
    PluginEngine engine;
    ASSERT_TRUE(engine.installSoundfont(minimalSoundfont()));
    engine.processCommands();
    ASSERT_EQ(engine.getSoundfontSet().state(0), SynthSoundfontSet::active);

    // Installing null switches to no soundfont; it succeeds, and the preset list empties at once,
    // before the audio side has switched.
    ASSERT_TRUE(engine.installSoundfont(nullptr));
    EXPECT_FALSE(engine.hasSoundfont());
    EXPECT_TRUE(engine.getPresets().empty());
    engine.timerTick(); // not yet switched away on the audio side
    EXPECT_EQ(engine.getSoundfontSet().state(0), SynthSoundfontSet::active);

    // Once the switch is processed no slot plays, and slot 0 is only asked to release.
    engine.processCommands();
    EXPECT_EQ(engine.playingSlot(), -1);
    EXPECT_EQ(engine.getSoundfontSet().state(0), SynthSoundfontSet::releaseRequested);
    // updateReleases moves a requested slot to releasable; only after that does the timer free it.
    engine.getSoundfontSet().updateReleases(engine.getSynth());
    EXPECT_EQ(engine.getSoundfontSet().state(0), SynthSoundfontSet::releasable);
    engine.timerTick();
    EXPECT_EQ(engine.getSoundfontSet().state(0), SynthSoundfontSet::freeSlot);
}

TEST(PluginEngine, InstallWithEverySlotBusyFreesReleasableSlotsOnceAndRetries)
{
    PluginEngine engine;
    for (int i = 0; i < PluginEngine::slotCount; ++i)
        ASSERT_TRUE(engine.installSoundfont(minimalSoundfont()));
    // Every slot now holds a soundfont and none is releasable yet, so one more install fails.
    EXPECT_FALSE(engine.installSoundfont(minimalSoundfont())) << "no slot has been released yet";

    engine.processCommands(); // switches through all eight: 0 to 6 are retired, 7 plays
    engine.getSoundfontSet().updateReleases(engine.getSynth());
    // With slots 0 to 6 releasable, the install frees them once and retries, landing in slot 0 and
    // leaving slot 1 free. Slot 7, which was playing, is asked to release.
    ASSERT_TRUE(engine.installSoundfont(minimalSoundfont()));
    engine.processCommands();
    EXPECT_EQ(engine.playingSlot(), 0);
    EXPECT_EQ(engine.getSoundfontSet().state(1), SynthSoundfontSet::freeSlot);
    EXPECT_EQ(engine.getSoundfontSet().state(7), SynthSoundfontSet::releaseRequested);
}

TEST(PluginEngine, ChannelOutsideTheSixteenIsIgnoredAndAnUnchangedModeStillPosts)
{
    PluginEngine engine;
    // Channels outside 0 to 15 post nothing and read back as -1.
    engine.setChannelProgram(16, 5);
    engine.setChannelProgram(-1, 5);
    EXPECT_EQ(engine.queuedCommandCount(), 0u);
    EXPECT_EQ(engine.getChannelProgram(16), -1);

    // setMode posts a command even when the mode does not change.
    engine.setMode(ProgramMode::onePreset);
    EXPECT_EQ(engine.queuedCommandCount(), 1u);
}
