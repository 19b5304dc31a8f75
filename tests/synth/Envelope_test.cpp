#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <utility>
#include <vector>

#include "synth/Envelope.h"
#include "synth/FastMath.h"
#include "synth/Lfo.h"
#include "synth/SynthContext.h"
#include "synth/SynthTables.h"
#include "synth/VoiceParam.h"
#include "tests/support/FakeSoundfont.h"

namespace
{
constexpr float kBlocks44k = 44100.0f / 64.0f; // 689.0625
constexpr float kBlocks48k = 48000.0f / 64.0f; // 750

class EnvelopeTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { initSynthTables(); }

    // A voice parameter set whose instrument zone sets the given generators.
    VoiceParam& note(std::initializer_list<std::pair<int, int>> generators, int key = 60)
    {
        instrument.zones.assign(1, FakeZone{});
        for (auto [g, v] : generators)
            instrument.zones[0].set(g, v);
        sample.setData(std::vector<int16_t>(100, 0));
        param.prepare(0, nullptr, nullptr, &instrument, &instrument.zones[0], &sample, 0, key, 127);
        return param;
    }

    std::vector<float> run(Envelope& envelope, int blocks, bool released, int key = 60, bool* done = nullptr)
    {
        std::vector<float> out(blocks, -1.0f);
        bool finished = envelope.render(out.data(), blocks, released, key, 1.0f, param);
        if (done)
            *done = finished;
        return out;
    }

    SynthContext context;
    FakeSample sample;
    FakeInstPrst instrument;
    VoiceParam param{&context};
};
} // namespace

TEST_F(EnvelopeTest, DefaultTimesJumpToSustainAndReleaseAtOnce)
{
    note({{gen::sustainVolEnv, 60}});
    Envelope volume;
    volume.init(kBlocks44k, false);
    bool done = true;
    std::vector<float> held = run(volume, 4, false, 60, &done);
    EXPECT_FALSE(done);
    for (float v : held)
        EXPECT_FLOAT_EQ(v, fastPow10(-0.3f));
    EXPECT_EQ(volume.currentStage(), Envelope::sustain);
    std::vector<float> released = run(volume, 3, true, 60, &done);
    EXPECT_TRUE(done);
    EXPECT_EQ(released[0], 0.0f);
}

TEST_F(EnvelopeTest, StageLengthsAndLevelCurves)
{
    // Delay 2^-1 s, attack 1 s, hold 2^-2 s at 48 kHz: 375, 750 and 187 blocks.
    note({{gen::delayVolEnv, -1200}, {gen::attackVolEnv, 0}, {gen::holdVolEnv, -2400},
          {gen::decayVolEnv, 0}, {gen::sustainVolEnv, 200}});
    Envelope volume;
    volume.init(kBlocks48k, false);
    std::vector<float> v = run(volume, 375 + 750 + 187 + 750 + 10, false);
    for (int i = 0; i < 375; ++i)
        ASSERT_EQ(v[i], 0.0f) << i;
    for (int i = 0; i < 750; ++i)
        ASSERT_NEAR(v[375 + i], (i + 1) / 750.0f, 1e-4f) << i; // linear attack
    for (int i = 375 + 750; i < 375 + 750 + 187; ++i)
        ASSERT_EQ(v[i], 1.0f) << i;
    // Exponential decay towards the sustain level of -20 dB, reached closely at its end.
    const float sustainLevel = fastPow10(-1.0f);
    const int decayStart = 375 + 750 + 187;
    const double factor = std::pow(1.585e-5 / (1.0 - sustainLevel + 1.585e-5), 1.0 / 750);
    EXPECT_NEAR(v[decayStart], (1.0 - sustainLevel) * factor + sustainLevel, 1e-5);
    EXPECT_NEAR(v[decayStart + 374], (1.0 - sustainLevel) * std::pow(factor, 375) + sustainLevel, 1e-4);
    EXPECT_NEAR(v[decayStart + 749], sustainLevel, 1e-4);
    EXPECT_FLOAT_EQ(v.back(), sustainLevel);

    // Release 1 s falls by 96 dB over 750 blocks, whatever the level, then is done.
    note({{gen::releaseVolEnv, 0}, {gen::sustainVolEnv, 200}});
    Envelope release;
    release.init(kBlocks48k, false);
    run(release, 2, false);
    bool done = false;
    std::vector<float> r = run(release, 749, true, 60, &done);
    EXPECT_FALSE(done);
    EXPECT_NEAR(r[374] / sustainLevel, std::sqrt(1.585e-5), 1e-4);
    r = run(release, 1, true, 60, &done);
    EXPECT_TRUE(done); // the call that writes the last release block reports it
    EXPECT_NEAR(r[0] / sustainLevel, 1.585e-5, 1e-7);
}

TEST_F(EnvelopeTest, ModulationEnvelopeShapes)
{
    note({{gen::attackModEnv, 0}, {gen::decayModEnv, 0}, {gen::sustainModEnv, 250}, {gen::releaseModEnv, -1200}});
    Envelope modulation;
    modulation.init(kBlocks48k, true);
    std::vector<float> v = run(modulation, 750 + 750 + 2, false);
    // Convex attack: steep at first, 1 at its end.
    EXPECT_GT(v[74], 0.4f);
    EXPECT_NEAR(v[749], 1.0f, 1e-3f);
    // Linear decay by 1/750 a block, held at the sustain level of 75 %.
    EXPECT_NEAR(v[750], 1.0f - 1.0f / 750, 1e-3f);
    EXPECT_NEAR(v[750 + 100], v[749] - 101.0f / 750, 1e-3f);
    EXPECT_FLOAT_EQ(v.back(), 0.75f);
    // Linear release over 375 blocks by 1/375 a block.
    std::vector<float> r = run(modulation, 375, true);
    EXPECT_NEAR(r[0], 0.75f - 1.0f / 375, 1e-5f);
    EXPECT_EQ(r[374], 0.0f);
}

TEST_F(EnvelopeTest, KeyScalingOfHoldAndDecay)
{
    struct Case { int key; double factor; };
    for (Case c : {Case{60, 1.0}, Case{72, 0.5}, Case{48, 2.0}})
    {
        note({{gen::decayVolEnv, 0}, {gen::holdVolEnv, 0}, {gen::keynumToVolEnvDecay, 100},
              {gen::keynumToVolEnvHold, 100}, {gen::sustainVolEnv, 1440}},
             c.key);
        Envelope volume;
        volume.init(kBlocks48k, false);
        std::vector<float> v = run(volume, 4000, false, c.key);
        int holdEnd = 0;
        while (v[holdEnd] == 1.0f)
            ++holdEnd;
        EXPECT_NEAR(holdEnd, 750 * c.factor, 1.0) << c.key;
        int sustainStart = holdEnd;
        while (v[sustainStart] != v.back())
            ++sustainStart;
        EXPECT_NEAR(sustainStart - holdEnd, 750 * c.factor, 2.0) << c.key;
        EXPECT_FLOAT_EQ(v.back(), fastPow10(-7.2f)) << c.key;
    }
    // Extreme scaling (2^60 blocks and more) saturates instead of overflowing.
    note({{gen::holdVolEnv, 5000}, {gen::keynumToVolEnvHold, 1200}, {gen::decayVolEnv, 8000},
          {gen::keynumToVolEnvDecay, 1200}},
         0);
    Envelope longest;
    longest.init(kBlocks48k, false);
    std::vector<float> v = run(longest, 10, false, 0);
    EXPECT_EQ(v.back(), 1.0f); // holding for the longest stage there is
}

TEST_F(EnvelopeTest, ReleasesFromDelayQuickReleaseAndTrigger)
{
    // A release during the delay starts from level 0 and lasts releaseBlocks.
    note({{gen::delayVolEnv, 0}, {gen::releaseVolEnv, -1200}});
    Envelope fromDelay;
    fromDelay.init(kBlocks48k, false);
    run(fromDelay, 10, false);
    bool done = false;
    std::vector<float> r = run(fromDelay, 374, true, 60, &done);
    EXPECT_EQ(r[0], 0.0f);
    EXPECT_FALSE(done);
    run(fromDelay, 1, true, 60, &done);
    EXPECT_TRUE(done);

    // Quick release: 40 ms (27 blocks at 44.1 kHz) whatever the release time.
    note({{gen::releaseVolEnv, 8000}});
    Envelope quick;
    quick.init(kBlocks44k, false);
    run(quick, 2, false);
    quick.quickRelease();
    std::vector<float> q = run(quick, 26, true, 60, &done);
    EXPECT_FALSE(done);
    q = run(quick, 1, true, 60, &done);
    EXPECT_TRUE(done);
    EXPECT_NEAR(q[0], 1.585e-5, 1e-6);

    // Trigger on release: a linear 40 ms rise to the level reached, then the release.
    note({{gen::attackVolEnv, 0}, {gen::releaseVolEnv, 0}});
    Envelope trigger;
    trigger.init(kBlocks48k, false);
    run(trigger, 375, false); // halfway up the attack
    trigger.triggerOnRelease();
    EXPECT_EQ(trigger.currentStage(), Envelope::releaseRamp);
    std::vector<float> t = run(trigger, 31, true);
    for (int i = 0; i < 30; ++i)
        EXPECT_NEAR(t[i], (i + 1) * 0.5f / 30, 1e-5f) << i;
    EXPECT_EQ(trigger.currentStage(), Envelope::release);
    EXPECT_LT(t[30], 0.5f);
}

TEST(Lfo, DelayTriangleAndGlide)
{
    Lfo lfo;
    lfo.init(kBlocks48k);
    // 7.5 Hz at 750 blocks a second: a period of 100 blocks, after 375 zero blocks.
    std::vector<float> v(375 + 200);
    lfo.render(v.data(), 300, 7.5f, 0.5f);
    lfo.render(v.data() + 300, int(v.size()) - 300, 7.5f, 0.5f);
    for (int i = 0; i < 375; ++i)
        ASSERT_EQ(v[i], 0.0f) << i;
    const float step = 4.0f / 750 * 7.5f;
    EXPECT_NEAR(v[375], step, 1e-6f);
    EXPECT_NEAR(v[375 + 24], 1.0f, 1e-4f);
    EXPECT_NEAR(v[375 + 74], -1.0f, 1e-4f);
    EXPECT_NEAR(v[375 + 99], 0.0f, 1e-4f);
    EXPECT_NEAR(v[375 + 199], 0.0f, 1e-4f);
    for (float x : v)
        EXPECT_LE(std::fabs(x), 1.0f);

    // A new frequency glides in over one call without a jump.
    Lfo glide;
    glide.init(kBlocks48k);
    std::vector<float> a(10), c(20), d(4);
    glide.render(a.data(), 10, 1.0f, 0.0f);
    glide.render(c.data(), 20, 2.0f, 0.0f);
    const float slow = 4.0f / 750 * 1.0f;
    const float fast = 2.0f * slow;
    EXPECT_NEAR(c[0] - a[9], slow, 1e-6f);
    EXPECT_NEAR(c[19] - c[18], slow + (fast - slow) * 19 / 20, 1e-6f);
    glide.render(d.data(), 4, 2.0f, 0.0f);
    EXPECT_NEAR(d[1] - d[0], fast, 1e-6f);

    // A step wider than the range (110 Hz at 125 blocks a second) still stays inside.
    Lfo wild;
    wild.init(125.0f);
    std::vector<float> w(100);
    wild.render(w.data(), 100, 110.0f, 0.0f);
    for (float x : w)
        ASSERT_LE(std::fabs(x), 1.0f);
}
