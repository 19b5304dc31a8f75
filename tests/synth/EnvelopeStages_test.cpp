#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <vector>

#include "synth/Envelope.h"
#include "synth/FastMath.h"
#include "synth/Generators.h"
#include "synth/SynthTables.h"
#include "tests/support/TestNote.h"

namespace
{
class EnvelopeStagesTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { initSynthTables(); }
};

// One block per call, so that each value can be matched with the stage it was made in.
struct Trace
{
    std::vector<float> values;
    std::vector<int> stages; // the stage before each block
    bool done = false;

    std::size_t count(int stage) const { return std::size_t(std::count(stages.begin(), stages.end(), stage)); }
    std::size_t first(int stage) const { return std::size_t(std::find(stages.begin(), stages.end(), stage) - stages.begin()); }
};

Trace run(Envelope& envelope, VoiceParam& param, int blocks, bool released = false, int key = 60, float gain = 1.0f)
{
    Trace trace;
    for (int b = 0; b < blocks && !trace.done; ++b)
    {
        float value = -1.0f;
        trace.stages.push_back(envelope.currentStage());
        trace.done = envelope.render(&value, 1, released, key, gain, param);
        trace.values.push_back(value);
    }
    return trace;
}

double seconds(int timecents) { return std::exp2(timecents / 1200.0); }
} // namespace

TEST_F(EnvelopeStagesTest, VolumeStagesLastTheirTimesAndFollowTheirCurves)
{
    // 0.5 s delay, 1 s linear attack, 0.25 s hold, 2 s decay to -20 dB, 1.41 s release.
    const int delayTc = -1200, attackTc = 0, holdTc = -2400, decayTc = 1200, releaseTc = 600;
    for (unsigned rate : {48000u, 44100u, 96000u})
    {
        SCOPED_TRACE(rate);
        const double bps = rate / 64.0;
        TestNote note({{gen::delayVolEnv, delayTc}, {gen::attackVolEnv, attackTc}, {gen::holdVolEnv, holdTc},
                       {gen::decayVolEnv, decayTc}, {gen::sustainVolEnv, 200}, {gen::releaseVolEnv, releaseTc}});
        Envelope envelope;
        envelope.init(float(bps), false);
        const Trace on = run(envelope, *note, int(4.5 * bps));
        ASSERT_FALSE(on.done);

        for (auto [stage, tc] : {std::pair{Envelope::delay, delayTc}, {Envelope::attack, attackTc},
                                 {Envelope::hold, holdTc}, {Envelope::decay, decayTc}})
            EXPECT_NEAR(double(on.count(stage)), seconds(tc) * bps, 1.0) << "stage " << stage;

        const std::size_t attack = on.first(Envelope::attack), hold = on.first(Envelope::hold);
        const std::size_t decay = on.first(Envelope::decay), sustain = on.first(Envelope::sustain);
        for (std::size_t b = 0; b < attack; ++b)
            ASSERT_EQ(on.values[b], 0.0f);
        for (std::size_t b = attack; b < hold; ++b) // linear rise to 1
            ASSERT_NEAR(on.values[b], double(b - attack + 1) / (hold - attack), 1e-4) << b;
        for (std::size_t b = hold; b < decay; ++b)
            ASSERT_EQ(on.values[b], 1.0f);
        // Decay: the distance to the sustain level falls by the same ratio every block (a
        // straight line in dB), 96 dB over the whole stage.
        const double s = 0.1;
        const double ratio = std::pow(1.585e-5 / (1 - s + 1.585e-5), 1.0 / (sustain - decay));
        for (std::size_t b = decay + 1; b < sustain && on.values[b] - s > 1e-3; ++b)
            ASSERT_NEAR((on.values[b] - s) / (on.values[b - 1] - s), ratio, 2e-4) << b;
        EXPECT_NEAR(on.values[sustain - 1] - s, 1.585e-5, 1e-6);
        for (std::size_t b = sustain; b < on.values.size(); ++b)
            ASSERT_NEAR(on.values[b], s, 1e-5);

        // Release: 96 dB over its time, again a straight line in dB.
        const Trace off = run(envelope, *note, int(3 * bps), true);
        ASSERT_TRUE(off.done);
        EXPECT_NEAR(double(off.values.size()), seconds(releaseTc) * bps, 1.0);
        EXPECT_NEAR(off.values.back() / s, 1.585e-5, 1e-7);
        float after = -1.0f;
        EXPECT_TRUE(envelope.render(&after, 1, true, 60, 1.0f, *note));
        EXPECT_EQ(after, 0.0f);
    }
}

TEST_F(EnvelopeStagesTest, ModulationStagesRiseConvexlyAndFallLinearly)
{
    const double bps = 750; // 48 kHz
    // 1 s attack, 0.125 s hold, 1 s decay to 40 % below full, 0.5 s release.
    TestNote note({{gen::attackModEnv, 0}, {gen::holdModEnv, -3600}, {gen::decayModEnv, 0},
                   {gen::sustainModEnv, 400}, {gen::releaseModEnv, -1200}});
    Envelope envelope;
    envelope.init(float(bps), true);
    const Trace on = run(envelope, *note, 2000);
    ASSERT_NEAR(double(on.count(Envelope::attack)), bps, 1.0);
    ASSERT_NEAR(double(on.count(Envelope::decay)), bps, 1.0);

    // Convex: most of the rise comes early (halfway it is 1.004 (1 - 1e-6^0.2), about 0.9406).
    const std::size_t a = on.first(Envelope::attack), h = on.first(Envelope::hold);
    const std::size_t d = on.first(Envelope::decay);
    EXPECT_NEAR(on.values[a + (h - a) / 2 - 1], 0.9406, 1e-3);
    for (std::size_t b = a + 1; b < h; ++b)
    {
        ASSERT_GT(on.values[b], on.values[b - 1]);
        ASSERT_LE(on.values[b] - on.values[b - 1], on.values[a] + 1e-6); // the steps shrink
    }
    EXPECT_GT(on.values[h - 1], 0.9999f);

    // Linear decay at 1 per decay time until the sustain level is reached.
    EXPECT_NEAR(on.values[d + 100], 1.0 - 101.0 / 750, 1e-3);
    EXPECT_FLOAT_EQ(on.values.back(), 0.6f);
    const std::size_t reached = std::size_t(std::find_if(on.values.begin() + d, on.values.end(),
                                                         [](float v) { return v <= 0.6f + 1e-6f; }) -
                                            on.values.begin());
    EXPECT_NEAR(double(reached - d), 0.4 * 750, 2.0);

    // Linear release at 1 per release time: from 0.6, silent after 60 % of it, done after all.
    const Trace off = run(envelope, *note, 1000, true);
    ASSERT_TRUE(off.done);
    EXPECT_NEAR(double(off.values.size()), 375, 1.0);
    EXPECT_NEAR(off.values[99], 0.6 - 100.0 / 375, 1e-3);
    EXPECT_EQ(off.values[230], 0.0f);
}

TEST_F(EnvelopeStagesTest, KeyScalingStretchesHoldAndDecayAroundKey60)
{
    struct Case
    {
        int generator, scale, key;
        double factor;
    };
    const Case cases[] = {
        {gen::keynumToVolEnvDecay, 100, 72, 0.5}, {gen::keynumToVolEnvDecay, 100, 48, 2.0},
        {gen::keynumToVolEnvDecay, -50, 84, 2.0}, {gen::keynumToVolEnvHold, 100, 72, 0.5},
        {gen::keynumToVolEnvHold, 1200, 61, 0.5}, {gen::keynumToModEnvDecay, 200, 54, 2.0},
        {gen::keynumToModEnvHold, -100, 60, 1.0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.generator << " key " << c.key);
        const bool modulation = c.generator < gen::delayVolEnv;
        const bool isHold = c.generator == gen::keynumToVolEnvHold || c.generator == gen::keynumToModEnvHold;
        const int base = modulation ? gen::delayModEnv : gen::delayVolEnv;
        TestNote note({{base + 2, 0}, {base + 3, 0}, {base + 4, 500}, {c.generator, c.scale}}, c.key);
        Envelope envelope;
        envelope.init(750.0f, modulation);
        const Trace trace = run(envelope, *note, 4000, false, c.key);
        EXPECT_NEAR(double(trace.count(isHold ? Envelope::hold : Envelope::decay)), 750 * c.factor, 1.5);
    }

    // A key that changes in mid-stage (as by a modulator on generator 46) re-times the stage.
    TestNote note({{gen::holdVolEnv, 0}, {gen::keynumToVolEnvHold, 100}});
    Envelope envelope;
    envelope.init(750.0f, false);
    const Trace first = run(envelope, *note, 100, false, 60);
    const Trace rest = run(envelope, *note, 1000, false, 72);
    EXPECT_NEAR(double(first.count(Envelope::hold) + rest.count(Envelope::hold)), 375, 1.5);
}

TEST_F(EnvelopeStagesTest, SustainLevelsAndDefaultTimes)
{
    // At 44.1 kHz the default times (about 1 ms) give 0 blocks: the first block already sits
    // at the sustain level, and a release ends at once.
    struct Case
    {
        bool modulation;
        int sustain;
        double level;
    };
    const Case cases[] = {
        {false, 0, 1.0}, {false, 600, 1e-3}, {false, 1440, fastPow10(-7.2f)}, {false, 2000, fastPow10(-7.2f)},
        {true, 0, 1.0}, {true, 250, 0.75}, {true, 1000, 0.0}, {true, 1500, 0.0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.modulation << " " << c.sustain);
        TestNote note({{c.modulation ? gen::sustainModEnv : gen::sustainVolEnv, c.sustain}});
        Envelope envelope;
        envelope.init(44100 * 0.015625f, c.modulation);
        float out[3];
        EXPECT_FALSE(envelope.render(out, 3, false, 60, 0.5f, *note));
        for (float v : out)
            EXPECT_NEAR(v, 0.5 * c.level, 1e-6 + 1e-4 * c.level);
        EXPECT_EQ(envelope.currentStage(), Envelope::sustain);
        EXPECT_TRUE(envelope.render(out, 3, true, 60, 0.5f, *note));
        EXPECT_EQ(out[0], 0.0f);
    }
}

TEST_F(EnvelopeStagesTest, ReleasesFromEveryStage)
{
    const float bps = 750.0f;
    TestNote note({{gen::delayVolEnv, 0}, {gen::attackVolEnv, 0}, {gen::releaseVolEnv, -1200}});

    // Released in its delay: from silence, done after the release time.
    {
        Envelope envelope;
        envelope.init(bps, false);
        run(envelope, *note, 10);
        const Trace off = run(envelope, *note, 1000, true);
        EXPECT_TRUE(off.done);
        EXPECT_NEAR(double(off.values.size()), 375, 1.0);
        EXPECT_EQ(*std::max_element(off.values.begin(), off.values.end()), 0.0f);
    }
    // Released halfway up the attack: 96 dB down from where it was.
    {
        Envelope envelope;
        envelope.init(bps, false);
        run(envelope, *note, 750 + 375);
        const float level = envelope.currentLevel();
        EXPECT_NEAR(level, 0.5, 2e-3);
        const Trace off = run(envelope, *note, 1000, true);
        EXPECT_NEAR(double(off.values.size()), 375, 1.0);
        EXPECT_NEAR(off.values.back() / level, 1.585e-5, 1e-7);
    }
    // Stopped at once: 96 dB over 40 ms (30 blocks), whatever the release time.
    {
        Envelope envelope;
        envelope.init(bps, false);
        run(envelope, *note, 2000);
        envelope.quickRelease();
        const Trace off = run(envelope, *note, 1000);
        EXPECT_EQ(off.values.size(), 30u);
        EXPECT_NEAR(off.values.back(), 1.585e-5, 1e-7);
    }
    // Released to sound: a linear rise over 40 ms to the level reached, then the release.
    {
        Envelope envelope;
        envelope.init(bps, false);
        run(envelope, *note, 750 + 600);
        const float level = envelope.currentLevel();
        envelope.triggerOnRelease();
        const Trace off = run(envelope, *note, 1000, true);
        for (int k = 0; k < 30; ++k)
            ASSERT_NEAR(off.values[k], (k + 1) * level / 30, 1e-6) << k;
        EXPECT_NEAR(double(off.values.size()), 30 + 375, 1.0);
        EXPECT_LT(off.values[31], level);
    }
}

TEST_F(EnvelopeStagesTest, ExtremeKeysTimesAndRatesStayDefined)
{
    // Key scaling of 1200 cents per key 61 keys below 60 asks for 2^61 times the hold; keys
    // far outside MIDI, times at and beyond their limits, and absurd block rates must all
    // give defined, bounded stage lengths.
    struct Case
    {
        int scale, key, attack;
        float bps;
    };
    const Case cases[] = {
        {1200, -1, 32767, 750.0f},   {1200, INT_MIN, 8000, 750.0f}, {-1200, INT_MAX, -32768, 750.0f},
        {1200, -1, 8000, 1e12f},     {-1200, 127, 8000, 0.0f},      {1200, 0, 0, 1e-30f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.key << " " << c.bps);
        for (bool modulation : {false, true})
        {
            const int base = modulation ? gen::delayModEnv : gen::delayVolEnv;
            TestNote note({{base + 1, c.attack}, {base + 2, 8000}, {base + 3, 8000}, {base + 5, 8000},
                           {base + 6, c.scale}, {base + 7, c.scale}});
            Envelope envelope;
            envelope.init(c.bps, modulation);
            std::vector<float> out(5000);
            envelope.render(out.data(), 5000, false, c.key, 1.0f, *note);
            envelope.render(out.data(), 5000, true, c.key, 1.0f, *note);
            for (float v : out)
                ASSERT_TRUE(v >= 0.0f && v <= 1.0f) << v;
        }
    }

    // The 2^61 hold is held at the longest count: still holding after many blocks.
    TestNote note({{gen::holdVolEnv, 0}, {gen::keynumToVolEnvHold, 1200}}, 0);
    Envelope envelope;
    envelope.init(750.0f, false);
    std::vector<float> out(100000);
    envelope.render(out.data(), int(out.size()), false, -1, 1.0f, *note);
    EXPECT_EQ(envelope.currentStage(), Envelope::hold);
    EXPECT_EQ(out.back(), 1.0f);
}

TEST_F(EnvelopeStagesTest, AttackShorterThanABlockStillReachesThePeak)
{
    // A percussive zone: the default 1 ms attack and hold (0 blocks), a 1 s decay to near
    // silence. The decay must start from full level, not from the silence of the delay.
    for (bool modulation : {false, true})
    {
        SCOPED_TRACE(modulation);
        const int base = modulation ? gen::delayModEnv : gen::delayVolEnv;
        TestNote note({{base + 3, 0}, {base + 4, 1000}});
        Envelope envelope;
        envelope.init(750.0f, modulation);
        const Trace trace = run(envelope, *note, 10);
        EXPECT_EQ(trace.stages[1], Envelope::decay);
        EXPECT_GT(trace.values[0], 0.98f);
        EXPECT_LT(trace.values[9], trace.values[0]);
    }
}
