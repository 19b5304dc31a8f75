#include <gtest/gtest.h>

#include <vector>

#include "synth/MidiProcessor.h"
#include "synth/SynthContext.h"
#include "synth/SynthTables.h"
#include "synth/Voice.h"
#include "synth/VoiceParam.h"
#include "synth/VoicePool.h"
#include "tests/support/FakeSoundfont.h"

namespace
{
// A pool playing one looped fake sample zone, driven the way the synthesiser drives it.
class VoicePoolTest : public ::testing::Test
{
protected:
    static constexpr int rate = 48000;

    VoicePoolTest()
    {
        initSynthTables();
        context.setMidiValues(&midi);
        FakeSample& sample = font.addSample(testsamples::sine(1000, 0.01, 10000.0));
        sample.loopEndAt = 1000;
        FakeInstPrst& instrument = font.addInstrument();
        instrument.zones.emplace_back().set(53, 0).set(54, 1);
        FakeInstPrst& preset = font.addPreset(0, 0);
        preset.zones.emplace_back().set(41, 0);
    }

    void init(int polyphony)
    {
        pool.setPolyphony(polyphony);
        pool.init(&context);
        pool.setSampleRate(rate);
        pool.setCpuLimitEnabled(false);
    }

    // One note-on of one voice; false when the ring had no free position.
    bool startNote(int channel, int key, int velocity = 100, bool commit = true)
    {
        ++serial;
        Voice* v = pool.claimVoice();
        if (!v)
            return false;
        const FakeInstPrst& preset = font.presets[0];
        const FakeInstPrst& instrument = font.instruments[0];
        v->start(0, &preset, &preset.zones[0], &instrument, &instrument.zones[0], &font.samples[0], channel, key,
                 velocity, 0, rate, serial, serial);
        if (commit)
            pool.commitVoices();
        return true;
    }

    void renderBlocks(int blocks)
    {
        std::vector<float> out(std::size_t(blocks) * 64);
        pool.prepareRender();
        while (Voice* v = pool.nextVoiceToRender())
            v->render(out.data(), blocks * 64);
    }

    // The serials of the voices that are fading out, in ring order.
    std::vector<int> fadingSerials() const
    {
        std::vector<int> serials;
        pool.getActiveVoices().forEach([&](Voice& v) {
            if (v.fadeLengthBlocks() != 0)
                serials.push_back(v.serial());
        });
        std::sort(serials.begin(), serials.end());
        return serials;
    }

    void releaseSerials(const std::vector<int>& serials)
    {
        pool.getActiveVoices().forEach([&](Voice& v) {
            if (std::find(serials.begin(), serials.end(), v.serial()) != serials.end())
                v.release(false);
        });
    }

    // Past the 50 ms during which a voice counts as young.
    static constexpr int oldBlocks = rate / 64 / 10;

    MidiProcessor midi;
    SynthContext context;
    FakeSoundfont font;
    VoicePool pool;
    int serial = 0;
};

TEST_F(VoicePoolTest, PolyphonyIsClampedAndSizesTheRing)
{
    struct Case
    {
        int asked, polyphony, capacity;
    };
    for (Case c : {Case{1024, 1024, 2048}, Case{0, 1024, 2048}, Case{-7, 1024, 2048}, Case{10, 16, 128},
                   Case{16, 16, 128}, Case{100, 100, 256}, Case{5000, 4096, 8192}, Case{4096, 4096, 8192}})
    {
        VoicePool p;
        p.setPolyphony(c.asked);
        p.init(&context);
        EXPECT_EQ(p.polyphony(), c.polyphony) << c.asked;
        EXPECT_EQ(p.capacity(), c.capacity) << c.asked;
    }
}

TEST_F(VoicePoolTest, SettingTheSamePolyphonyKeepsThePlayingVoices)
{
    init(16);
    startNote(0, 60);
    renderBlocks(1);
    pool.setPolyphony(16);
    EXPECT_EQ(pool.activeVoiceCount(), 1);
    pool.setPolyphony(10); // clamps to 16 as well
    EXPECT_EQ(pool.activeVoiceCount(), 1);
    pool.setPolyphony(32);
    renderBlocks(1);
    EXPECT_EQ(pool.activeVoiceCount(), 0);
}

TEST_F(VoicePoolTest, ARingOf128HoldsAt126VoicesAndItsPositionsAreReused)
{
    init(16);
    for (bool committedPerNote : {false, true})
    {
        SCOPED_TRACE(committedPerNote ? "one voice per note" : "one chord");
        for (int i = 0; i < 126; ++i)
            ASSERT_TRUE(startNote(0, i % 128, 100, committedPerNote)) << i;
        EXPECT_FALSE(startNote(0, 1, 100, committedPerNote));
        pool.commitVoices();
        EXPECT_FALSE(startNote(0, 1)); // a full ring stays full after the commit
        // All finish; the next piece drops them and the ring starts over from where it stands.
        pool.getActiveVoices().forEach([](Voice& v) { v.finish(); });
        renderBlocks(1);
        renderBlocks(1);
        EXPECT_EQ(pool.activeVoiceCount(), 0);
    }
}

TEST_F(VoicePoolTest, StealingFadesTheOldestReleasedNotesFirst)
{
    init(16);
    for (int i = 0; i < 16; ++i)
        startNote(0, 40 + i);
    renderBlocks(oldBlocks);
    // Six released notes of equal level; four more note-ons push the count to 20.
    releaseSerials({3, 7, 9, 12, 15, 16});
    for (int i = 0; i < 4; ++i)
        startNote(0, 70 + i);
    renderBlocks(1);
    EXPECT_EQ(fadingSerials(), (std::vector<int>{3, 7, 9, 12}));
    renderBlocks(1); // the four have not been followed by others
    EXPECT_TRUE(fadingSerials().empty());
}

TEST_F(VoicePoolTest, AYoungNoteIsStolenLastEvenWhenItIsTheQuietest)
{
    init(16);
    // Channel 40 is outside the tracked channels, so every old voice has the same priority.
    for (int i = 0; i < 16; ++i)
        startNote(40, 40 + i);
    renderBlocks(oldBlocks);
    startNote(40, 30, 1);
    renderBlocks(1);
    EXPECT_EQ(fadingSerials(), std::vector<int>{1});
}

TEST_F(VoicePoolTest, WholeNoteOnsAreFadedTogether)
{
    init(16);
    // A note-on of three voices (one serial), then 14 single-voice notes, all young and silent.
    ++serial;
    for (int i = 0; i < 3; ++i)
    {
        --serial;
        startNote(0, 50 + i, 100, false);
    }
    pool.commitVoices();
    for (int i = 0; i < 14; ++i)
        startNote(0, 60 + i);
    renderBlocks(1);
    // 17 voices, one too many: the oldest note-on goes, all three of its voices.
    EXPECT_EQ(fadingSerials(), (std::vector<int>{1, 1, 1}));
}

TEST_F(VoicePoolTest, CpuBudgetFollowsTheMeasurements)
{
    init(1024);
    pool.setCpuLimitEnabled(true);
    pool.setMaxCpuLoad(60);
    EXPECT_EQ(pool.cpuVoiceLimit(), -1); // nothing measured yet

    // Pieces with fewer than 32 voice blocks measure only the time outside voices.
    for (int i = 0; i < 300; ++i)
        pool.updateLoadStatistics(1.0, 31, 1e-4, 1);
    EXPECT_NEAR(pool.outsideVoiceTime(), 1e-4, 1e-12);
    EXPECT_EQ(pool.cpuVoiceLimit(), -1);

    for (int i = 0; i < 7; ++i)
        pool.updateLoadStatistics(32 * 1e-5, 32, 1e-4, 1);
    EXPECT_EQ(pool.cpuVoiceLimit(), -1); // seven of the eight warm-up measurements
    pool.updateLoadStatistics(32 * 1e-5, 32, 1e-4, 1);
    // (0.6 * 64 / 48000 - 1e-4) / 1e-5
    EXPECT_EQ(pool.cpuVoiceLimit(), 70);

    // Afterwards a slow piece counts at most twice the estimate and pulls by 0.3; a fast one by 0.05.
    pool.updateLoadStatistics(32 * 1e-3, 32, 1e-4, 1);
    EXPECT_NEAR(pool.perVoiceTime(), 1.3e-5, 1e-12);
    pool.updateLoadStatistics(0.0, 32, 1e-4, 1);
    EXPECT_NEAR(pool.perVoiceTime(), 1.3e-5 * 0.95, 1e-12);

    pool.setCpuLimitEnabled(false);
    EXPECT_EQ(pool.cpuVoiceLimit(), -1);
    pool.setCpuLimitEnabled(true);
    pool.setSampleRate(rate); // a new rate restarts the measurements
    EXPECT_EQ(pool.cpuVoiceLimit(), -1);
}

TEST_F(VoicePoolTest, CpuBudgetIsHeldBetween16VoicesAndUnlimited)
{
    init(1024);
    pool.setCpuLimitEnabled(true);
    pool.setMaxCpuLoad(60);
    struct Case
    {
        double perVoice;
        int limit;
    };
    for (Case c : {Case{1e-3, 16}, Case{1e-9, -1}, Case{8e-4 / 4000, 4000}})
    {
        pool.setSampleRate(rate);
        for (int i = 0; i < 8; ++i)
            pool.updateLoadStatistics(32 * c.perVoice, 32, 0.0, 1);
        EXPECT_EQ(pool.cpuVoiceLimit(), c.limit) << c.perVoice;
    }
    // Percentages below 1 count as 1 %, above 100 as 100 %.
    pool.setMaxCpuLoad(0);
    EXPECT_FLOAT_EQ(pool.maxCpuLoad(), 0.01f);
    pool.setMaxCpuLoad(250);
    EXPECT_FLOAT_EQ(pool.maxCpuLoad(), 1.0f);
}

TEST_F(VoicePoolTest, TheCpuBudgetStealsVoicesBeyondItOnlyWhileEnabled)
{
    init(1024);
    for (int i = 0; i < 80; ++i)
        startNote(40, i);
    renderBlocks(oldBlocks);
    pool.setMaxCpuLoad(60);
    for (int i = 0; i < 8; ++i)
        pool.updateLoadStatistics(32 * 1e-5, 32, 1e-4, 1);
    for (int i = 0; i < 100; ++i)
        pool.updateLoadStatistics(0.0, 0, 1e-4, 1);
    renderBlocks(1);
    EXPECT_TRUE(fadingSerials().empty()); // limit off: the polyphony of 1024 alone counts

    pool.setCpuLimitEnabled(true);
    ASSERT_EQ(pool.cpuVoiceLimit(), 70);
    renderBlocks(1);
    EXPECT_EQ(fadingSerials(), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
}
} // namespace
