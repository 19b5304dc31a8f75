/*
 * Tests the stereo chorus on StereoSignals processed in blocks. The output is a dry/wet mix of the
 * input with a copy whose delay swings sinusoidally around a centre of 4242 frames at 48 kHz,
 * scaled with the rate. The helpers locate an impulse's echo and measure the largest
 * sample-to-sample step. The tests cover the delay curve, click-free level ramps, the unit going
 * idle and clearing its lines, which setting clears state, and that non-finite input or
 * out-of-range settings never reach the output.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <numbers>
#include <random>

#include "synth/Chorus.h"
#include "tests/support/StereoSignal.h"

namespace
{
// A chorus whose settings are in force: a silent block lets an idle unit take them at once.
void settle(Chorus& chorus)
{
    StereoSignal silence(64);
    processInBlocks(chorus, silence);
}

// Where the delayed copy of an impulse lands: the centroid of the wet part (output minus the
// dry half) within [begin, end).
double echoCentroid(const StereoSignal& out, const StereoSignal& in, double level, std::size_t begin,
                    std::size_t end)
{
    double weighted = 0.0, total = 0.0;
    for (std::size_t i = begin; i < end && i < out.size(); ++i)
    {
        // Removes the dry part, (1 - level) times the input, so only the delayed copy is left: at
        // level 0.5, an echo of 0.5 stays 0.5.
        const double wet = out.left[i] - (1.0 - level) * in.left[i];
        weighted += wet * double(i);
        total += wet;
    }
    // With no positive wet sum there is no centroid, so -1 is returned, which no real position
    // matches.
    return total > 0.0 ? weighted / total : -1.0;
}

StereoSignal sine(std::size_t frames, double hz, double rate, float amplitude = 0.5f)
{
    StereoSignal s(frames);
    for (std::size_t i = 0; i < frames; ++i)
        s.left[i] = s.right[i] = amplitude * float(std::sin(2.0 * std::numbers::pi * hz * i / rate));
    return s;
}

double maxStep(const std::vector<float>& x, std::size_t begin, std::size_t end)
{
    double m = 0.0;
    // Starts at index 1 at least, so x[i - 1] always exists.
    for (std::size_t i = std::max<std::size_t>(begin, 1); i < end; ++i)
        m = std::max(m, std::fabs(double(x[i]) - x[i - 1]));
    return m;
}
} // namespace

TEST(Chorus, WithoutDepthMixesTheInputWithItsCentreDelay)
{
    struct Case
    {
        unsigned rate;
        double centre; // samples
    };
    // The centre scales with the rate: 4242 × 44100 / 48000 = 3897.3375, and 4242 × 2 = 8484 at 96
    // kHz.
    for (const Case c : {Case{48000, 4242.0}, Case{44100, 3897.34}, Case{96000, 8484.0}})
    {
        SCOPED_TRACE(c.rate);
        Chorus chorus;
        chorus.setSampleRate(c.rate);
        chorus.setLevel(0.5);
        settle(chorus);

        StereoSignal in(10000);
        in.impulse(100);
        StereoSignal out = in;
        processInBlocks(chorus, out);

        // At level 0.5 the dry impulse is halved and the echo carries the other half.
        EXPECT_FLOAT_EQ(out.left[100], 0.5f);
        EXPECT_NEAR(echoCentroid(out, in, 0.5, 101, out.size()) - 100.0, c.centre, 0.01);
        EXPECT_NEAR(energy(out.left, 101, out.size()), 0.0, 0.25 + 1e-6); // one echo of height 0.5
        EXPECT_EQ(out.left, out.right);
    }
}

TEST(Chorus, DelaySwingsSinusoidallyWithDepthAndFrequency)
{
    const double rate = 48000, centre = 4242.0;
    struct Case
    {
        double depth, hz;
    };
    for (const Case c : {Case{0.025, 2.0}, Case{0.01, 6.667}, Case{0.02, 0.5}})
    {
        SCOPED_TRACE(c.hz);
        Chorus chorus;
        chorus.setLevel(0.5);
        chorus.setDepth(c.depth);
        chorus.setFrequency(c.hz);
        settle(chorus); // also moves the phase on by 64 frames

        // Impulses further apart than the delay swing, so each echo is found alone.
        const std::size_t spacing = 499, frames = std::size_t(rate * 2.5);
        StereoSignal in(frames);
        for (std::size_t t = 0; t + 2 * centre < frames; t += spacing)
            in.impulse(t);
        StereoSignal out = in;
        processInBlocks(chorus, out);

        double lowest = 1e9, highest = 0;
        for (std::size_t t = 0; t + 2 * centre < frames; t += spacing)
        {
            // Search window per echo: depth 0.025 gives 4242 × 0.025 + 3 = 109.05 frames either
            // side, well inside half the 499-frame spacing.
            const double swing = centre * c.depth + 3;
            const double echo = echoCentroid(out, in, 0.5, std::size_t(t + centre - swing),
                                             std::size_t(t + centre + swing)) - double(t);
            const double expected =
                centre * (1.0 + c.depth * std::sin(2.0 * std::numbers::pi * c.hz * (t + echo + 64) / rate));
            ASSERT_NEAR(echo, expected, 0.05) << "impulse at " << t;
            lowest = std::min(lowest, echo);
            highest = std::max(highest, echo);
        }
        // Peak to peak, the delay spans twice centre × depth, which is 212.1 frames for depth
        // 0.025, with 2 % plus half a frame of slack.
        EXPECT_NEAR(highest - lowest, 2 * centre * c.depth, 0.02 * 2 * centre * c.depth + 0.5);
    }
}

TEST(Chorus, RisingLevelWaitsOneLineThenRampsWithoutClicks)
{
    const double rate = 48000;
    // The test expects 8487 untouched frames before the level moves, then a 2048-frame ramp.
    const std::size_t line = 8487, ramp = 2048;
    StereoSignal in = sine(line + ramp + 20000, 220, rate);
    Chorus chorus; // level 0: the line is not fed until the level rises
    chorus.setLevel(0.5);
    StereoSignal out = in;
    processInBlocks(chorus, out);

    for (std::size_t i = 0; i < line; ++i)
        ASSERT_EQ(out.left[i], in.left[i]) << i;
    auto mixed = [&](std::size_t i, double level) {
        // Expected output at a given level: the dry input at 1 - level plus the input from 4242
        // frames earlier.
        return (1.0 - level) * in.left[i] + level * in.left[i - 4242];
    };
    // Midway through the ramp the level is half of its 0.5 target.
    EXPECT_NEAR(out.left[line + ramp / 2], mixed(line + ramp / 2, 0.25), 1e-3);
    for (std::size_t i = line + ramp; i < out.size(); ++i)
        ASSERT_NEAR(out.left[i], mixed(i, 0.5), 1e-6) << i;
    // Output stays as smooth as its input, plus at most one level step.
    EXPECT_LE(maxStep(out.left, 0, out.size()), maxStep(in.left, 0, in.size()) + 0.5 / ramp + 1e-6);
}

TEST(Chorus, FallingLevelRampsOutThenClearsTheLines)
{
    Chorus chorus;
    chorus.setLevel(0.5);
    settle(chorus);
    StereoSignal running = sine(20000, 330, 48000);
    processInBlocks(chorus, running);
    ASSERT_TRUE(chorus.isActive());

    // Dropping to level 0 must ramp out within 2048 frames and leave the unit idle.
    chorus.setLevel(0.0);
    StereoSignal more = sine(2048, 330, 48000);
    processInBlocks(chorus, more);
    EXPECT_FALSE(chorus.isActive());

    // Back up: only the new impulse and its echo may come out, nothing of the old signal.
    chorus.setLevel(0.5);
    settle(chorus);
    StereoSignal in(10000);
    in.impulse(0);
    StereoSignal out = in;
    processInBlocks(chorus, out);
    EXPECT_FLOAT_EQ(out.left[0], 0.5f);
    // No energy before the centre delay means that nothing of the earlier 330 Hz sine was left in
    // the lines.
    EXPECT_EQ(energy(out.left, 1, 4242), 0.0);
    EXPECT_NEAR(energy(out.left, 1, out.size()), 0.25, 1e-6);
}

TEST(Chorus, OnlyANewSampleRateClearsTheLines)
{
    struct Case
    {
        unsigned rate;
        bool echoSurvives;
    };
    // Rate 0 and 48000, the rate already in force, keep the state; only the change to 44100 must
    // clear the lines and lose the echo.
    for (const Case c : {Case{0, true}, Case{48000, true}, Case{44100, false}})
    {
        SCOPED_TRACE(c.rate);
        Chorus chorus;
        chorus.setLevel(0.5);
        settle(chorus);
        StereoSignal first(1000);
        first.impulse(0);
        processInBlocks(chorus, first);

        chorus.setSampleRate(c.rate);
        StereoSignal rest(9000);
        processInBlocks(chorus, rest);
        // The impulse's echo falls near frame 4242, inside rest, well above the 0.2 threshold
        // unless the lines were cleared.
        EXPECT_EQ(energy(rest.left, 0, rest.size()) > 0.2, c.echoSurvives);
    }
}

TEST(Chorus, NonFiniteInputAndWildSettingsNeverEscape)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (unsigned rate : {1u, 8000u, 48000u, 4000000000u})
    {
        SCOPED_TRACE(rate);
        Chorus chorus;
        chorus.setSampleRate(rate);
        chorus.setLevel(0.5);
        settle(chorus);

        StereoSignal in = sine(4000, 440, 48000);
        in.left[10] = std::numeric_limits<float>::quiet_NaN();
        in.right[11] = std::numeric_limits<float>::infinity();
        in.left[12] = -std::numeric_limits<float>::infinity();
        in.right[13] = FLT_MAX;
        processInBlocks(chorus, in);
        ASSERT_TRUE(allFinite(in));

        // Settings a caller should never send: out-of-range depth would read outside the line.
        for (double depth : {5.0, -3.0, nan, inf})
            chorus.setDepth(depth);
        for (double hz : {1e300, -1e300, nan, inf, 1e6})
            chorus.setFrequency(hz);
        // The last value set, 1.0, is the one in force: a fully delayed mix.
        for (double level : {7.0, nan, -inf, 1.0})
            chorus.setLevel(level);
        StereoSignal wild = sine(48000, 440, 48000);
        processInBlocks(chorus, wild);
        ASSERT_TRUE(allFinite(wild));

        // The bad samples have left the lines: silence in, silence out.
        chorus.setLevel(0.5);
        // The first half of this silence lets the bad samples leave the lines; the second half
        // must come out exactly silent.
        StereoSignal flush(2 * 100000);
        processInBlocks(chorus, flush);
        EXPECT_EQ(energy(flush.left, 100000, flush.size()), 0.0);
        EXPECT_EQ(energy(flush.right, 100000, flush.size()), 0.0);
    }
}

TEST(Chorus, LongAutomatedRunStaysWithinTheInputRange)
{
    std::mt19937 random(7);
    std::uniform_real_distribution<float> sample(-1.0f, 1.0f);
    std::uniform_int_distribution<int> setting(0, 100), length(1, 64);
    Chorus chorus;
    chorus.setSampleRate(44100);
    float peak = 0.0f;
    std::vector<float> left(64), right(64);
    // 30 × 44100 / 32 = 41343 blocks of 1 to 64 frames, about 32.5 frames each on average, so
    // roughly 30 s at 44.1 kHz.
    for (int block = 0; block < 30 * 44100 / 32; ++block)
    {
        if (block % 50 == 0)
        {
            // Every 50 blocks, new random settings: level 0 to 0.5, depth 0 to 0.025 and frequency
            // 0 to about 6.67 Hz.
            chorus.setLevel(setting(random) * 0.005);
            chorus.setDepth(setting(random) * 0.00025);
            chorus.setFrequency(setting(random) * 0.06667);
        }
        const int n = length(random);
        const bool quiet = (block / 2000) % 2 == 1; // long silences let the unit go idle
        for (int i = 0; i < n; ++i)
        {
            left[i] = quiet ? 0.0f : sample(random);
            right[i] = quiet ? 0.0f : sample(random);
        }
        chorus.process(left.data(), right.data(), n);
        for (int i = 0; i < n; ++i)
        {
            ASSERT_TRUE(std::isfinite(left[i]) && std::isfinite(right[i]));
            peak = std::max({peak, std::fabs(left[i]), std::fabs(right[i])});
        }
    }
    EXPECT_LE(peak, 1.0f); // a mix of input and delayed input never exceeds the input
    // A peak above 0.5 shows that the chorus did not mute the signal.
    EXPECT_GT(peak, 0.5f);
}
