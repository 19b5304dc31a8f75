#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <numbers>
#include <random>

#include "synth/Reverb.h"
#include "tests/support/StereoSignal.h"

namespace
{
struct Settings
{
    double level = 1.0, size = 0.5, damping = 0.0, width = 1.0;
};

// A reverb whose settings are in force: on clear lines a silent chunk applies them at once.
void configure(Reverb& reverb, const Settings& s)
{
    reverb.setLevel(s.level);
    reverb.setRoomSize(s.size);
    reverb.setWidth(s.width);
    reverb.setDamping(s.damping);
    StereoSignal silence(64);
    processInBlocks(reverb, silence);
}

StereoSignal impulseResponse(const Settings& s, double seconds, unsigned rate = 48000)
{
    Reverb reverb;
    reverb.setSampleRate(rate);
    configure(reverb, s);
    StereoSignal out(std::size_t(seconds * rate));
    out.impulse(0);
    processInBlocks(reverb, out);
    return out;
}

double decibels(double energyRatio) { return 10.0 * std::log10(energyRatio); }

// Decay in dB per second between two 0.1 s windows of the left channel.
double decayRate(const StereoSignal& out, double from, double to, unsigned rate = 48000)
{
    const auto window = std::size_t(0.1 * rate);
    const auto a = std::size_t(from * rate), b = std::size_t(to * rate);
    return decibels(energy(out.left, b, b + window) / energy(out.left, a, a + window)) / (to - from);
}

// Share of the energy that passes a first difference: the high end of the spectrum.
double highShare(const std::vector<float>& x, std::size_t begin, std::size_t end)
{
    double high = 0.0;
    for (std::size_t i = begin + 1; i < end; ++i)
        high += std::pow(double(x[i]) - x[i - 1], 2);
    return high / energy(x, begin, end);
}

StereoSignal sine(std::size_t frames, double hz, float amplitude = 0.5f)
{
    StereoSignal s(frames);
    for (std::size_t i = 0; i < frames; ++i)
        s.left[i] = s.right[i] = amplitude * float(std::sin(2.0 * std::numbers::pi * hz * i / 48000));
    return s;
}

double maxStep(const std::vector<float>& x, std::size_t begin, std::size_t end)
{
    double m = 0.0;
    for (std::size_t i = begin + 1; i < end; ++i)
        m = std::max(m, std::fabs(double(x[i]) - x[i - 1]));
    return m;
}
} // namespace

TEST(Reverb, LevelSetsTheDryAndWetGains)
{
    // At the first frame every comb and all-pass passes its input once, so a left impulse
    // gives left = dry + 0.12 w and right = 0.12 w (w = wet1 + wet2).
    struct Case
    {
        double level, dry, wet;
    };
    for (const Case c : {Case{0.5, 0.625, 0.6}, Case{1.0, 0.0, 1.0}, Case{0.0, 1.0, 0.0}})
    {
        SCOPED_TRACE(c.level);
        Reverb reverb;
        configure(reverb, {c.level, 0.5, 0.0, 0.5});
        float left[64] = {1.0f}, right[64] = {};
        reverb.process(left, right, 64);
        EXPECT_NEAR(right[0], 0.12 * c.wet, 1e-6);
        EXPECT_NEAR(left[0] - right[0], c.dry, 1e-6);
    }
}

TEST(Reverb, DecayFollowsTheRoomSize)
{
    // Late in the tail the combs ring out at their own rates, 20 log10(feedback) per loop,
    // so the measured slope lies between that of the longest comb and that of the shortest.
    struct Case
    {
        double size, from, to;
    };
    double previous = -1e9;
    for (const Case c : {Case{0.0, 0.1, 0.3}, Case{0.5, 0.2, 0.6}, Case{1.0, 1.0, 3.0}})
    {
        SCOPED_TRACE(c.size);
        const StereoSignal out = impulseResponse({1.0, c.size, 0.0, 1.0}, c.to + 0.2);
        const double perLoop = 20.0 * std::log10(c.size * 0.28 + 0.7);
        const double slope = decayRate(out, c.from, c.to);
        EXPECT_LE(slope, perLoop * 48000 / 1617 * 0.95);
        EXPECT_GE(slope, perLoop * 48000 / 1116 * 1.05);
        EXPECT_GT(slope, previous); // a larger room decays more slowly
        previous = slope;
    }
}

TEST(Reverb, DampingDarkensTheTail)
{
    const StereoSignal bright = impulseResponse({1.0, 0.8, 0.0, 1.0}, 1.0);
    const StereoSignal dark = impulseResponse({1.0, 0.8, 1.0, 1.0}, 1.0);
    const double brightShare = highShare(bright.left, 24000, 48000);
    const double darkShare = highShare(dark.left, 24000, 48000);
    EXPECT_LT(darkShare, 0.25 * brightShare);
    // And the dark tail dies sooner, as the high end is lost on every loop.
    EXPECT_LT(energy(dark.left, 24000, 48000) / energy(dark.left, 0, 4800),
              energy(bright.left, 24000, 48000) / energy(bright.left, 0, 4800));
}

TEST(Reverb, WidthSpreadsTheWetSignal)
{
    const StereoSignal mono = impulseResponse({1.0, 0.7, 0.2, 0.0}, 1.0);
    EXPECT_EQ(mono.left, mono.right);

    const StereoSignal wide = impulseResponse({1.0, 0.7, 0.2, 1.0}, 1.0);
    double lr = 0.0;
    for (std::size_t i = 4800; i < wide.size(); ++i)
        lr += double(wide.left[i]) * wide.right[i];
    const double correlation =
        lr / std::sqrt(energy(wide.left, 4800, wide.size()) * energy(wide.right, 4800, wide.size()));
    EXPECT_LT(std::fabs(correlation), 0.3);
}

TEST(Reverb, LevelZeroLeavesTheInputAloneAndFallingToZeroForgetsTheTail)
{
    Reverb untouched;
    StereoSignal in(9600);
    in.impulse(0, 0.7f);
    StereoSignal out = in;
    processInBlocks(untouched, out);
    EXPECT_EQ(out.left, in.left);
    EXPECT_FALSE(untouched.isActive());

    Reverb reverb;
    configure(reverb, {0.6, 1.0, 0.0, 1.0});
    StereoSignal loud = sine(48000, 200);
    processInBlocks(reverb, loud);
    reverb.setLevel(0.0);
    StereoSignal fading = sine(2048, 200);
    processInBlocks(reverb, fading);
    EXPECT_FALSE(reverb.isActive());

    // Raised again, it starts from clear lines: no tail of the old sound.
    configure(reverb, {0.6, 1.0, 0.0, 1.0});
    StereoSignal after(48000);
    processInBlocks(reverb, after);
    EXPECT_EQ(energy(after.left, 0, after.size()), 0.0);
}

TEST(Reverb, SettingChangesGlideWithoutClicks)
{
    // A small room settles within a second on a steady input; then each change, made at once,
    // would step the output by a sizeable part of the signal (the level ramp itself moves a
    // constant input by under 1e-3 a frame).
    struct Case
    {
        const char* name;
        double hz; // 0: a constant input
        void (*change)(Reverb&);
    };
    const Case cases[] = {
        {"width", 50, [](Reverb& r) { r.setWidth(0.0); }},
        {"level", 0, [](Reverb& r) { r.setLevel(0.2); }},
        {"all", 50, [](Reverb& r) { r.setLevel(0.5); r.setWidth(0.3); r.setDamping(0.9); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto input = [&](std::size_t frames, std::size_t start) {
            StereoSignal s(frames);
            for (std::size_t i = 0; i < frames; ++i)
                s.left[i] = s.right[i] = 0.5f * float(std::cos(2.0 * std::numbers::pi * c.hz * (start + i) / 48000));
            return s;
        };
        Reverb reverb;
        configure(reverb, {1.0, 0.0, 0.3, 1.0});
        StereoSignal steady = input(48000, 0);
        processInBlocks(reverb, steady);
        const double steadyStep = maxStep(steady.left, 24000, 48000);

        c.change(reverb);
        StereoSignal changing = input(4800, 48000);
        processInBlocks(reverb, changing);
        EXPECT_LT(maxStep(changing.left, 0, changing.size()), 1.2 * steadyStep + 1e-3);
        EXPECT_LT(std::fabs(double(changing.left[0]) - steady.left.back()), 1.2 * steadyStep + 1e-3);
    }
}

TEST(Reverb, SilentTailClearsItselfOnlyOnceItHasDiedAway)
{
    const Settings settings{0.5, 0.0, 0.0, 1.0};
    StereoSignal fresh(2048);
    fresh.impulse(0);
    {
        Reverb reverb;
        configure(reverb, settings);
        processInBlocks(reverb, fresh);
    }

    Reverb reverb;
    configure(reverb, settings);
    StereoSignal first(48000 / 2);
    first.impulse(0);
    processInBlocks(reverb, first);
    // Half a second on, the small room's tail is still there and shapes a new impulse.
    StereoSignal early(2048);
    early.impulse(0);
    processInBlocks(reverb, early);
    EXPECT_NE(early.left, fresh.left);

    // Long after it fell below 1e-7, the lines are clear: the response is that of a new reverb.
    StereoSignal silence(5 * 48000);
    processInBlocks(reverb, silence);
    EXPECT_EQ(energy(silence.left, 4 * 48000, 5 * 48000), 0.0);
    StereoSignal late(2048);
    late.impulse(0);
    processInBlocks(reverb, late);
    EXPECT_EQ(late.left, fresh.left);
    EXPECT_EQ(late.right, fresh.right);
}

TEST(Reverb, DecayInSecondsHoldsAcrossSampleRates)
{
    const Settings settings{1.0, 0.9, 0.0, 1.0};
    const double at48k = decayRate(impulseResponse(settings, 2.2, 48000), 1.0, 2.0, 48000);
    for (unsigned rate : {22050u, 44100u, 96000u})
    {
        SCOPED_TRACE(rate);
        const double slope = decayRate(impulseResponse(settings, 2.2, rate), 1.0, 2.0, rate);
        EXPECT_NEAR(slope, at48k, 0.1 * std::fabs(at48k));
    }
}

TEST(Reverb, OnlyANewSampleRateClearsTheLines)
{
    struct Case
    {
        unsigned rate;
        bool tailSurvives;
    };
    for (const Case c : {Case{0, true}, Case{48000, true}, Case{44100, false}})
    {
        SCOPED_TRACE(c.rate);
        Reverb reverb;
        configure(reverb, {1.0, 0.8, 0.0, 1.0});
        StereoSignal first(4800);
        first.impulse(0);
        processInBlocks(reverb, first);
        reverb.setSampleRate(c.rate);
        StereoSignal rest(4800);
        processInBlocks(reverb, rest);
        EXPECT_EQ(energy(rest.left, 0, rest.size()) > 0.0, c.tailSurvives);
    }
}

TEST(Reverb, NonFiniteInputSoundsAsSilenceAndLeavesNothingBehind)
{
    for (unsigned rate : {1u, 8000u, 48000u, 4000000000u})
    {
        SCOPED_TRACE(rate);
        const Settings settings{0.5, 0.0, 0.0, 1.0};
        StereoSignal clean = sine(4800, 440);
        StereoSignal poisoned = clean;
        for (std::size_t i : {10u, 11u, 700u})
        {
            clean.left[i] = clean.right[i + 1] = 0.0f;
            poisoned.left[i] = std::numeric_limits<float>::quiet_NaN();
            poisoned.right[i + 1] = i == 700 ? -std::numeric_limits<float>::infinity()
                                             : std::numeric_limits<float>::infinity();
        }
        Reverb reference, reverb;
        for (Reverb* r : {&reference, &reverb})
        {
            r->setSampleRate(rate);
            configure(*r, settings);
        }
        processInBlocks(reference, clean);
        processInBlocks(reverb, poisoned);
        ASSERT_EQ(poisoned.left, clean.left);
        ASSERT_EQ(poisoned.right, clean.right);

        // With a small room the tail dies and the lines clear themselves.
        StereoSignal silence(rate > 48000 ? 3 * 768000 : 20 * 48000);
        processInBlocks(reverb, silence);
        const std::size_t lastSecond = silence.size() - std::min<std::size_t>(silence.size(), 48000);
        EXPECT_EQ(energy(silence.left, lastSecond, silence.size()), 0.0);
    }
}

TEST(Reverb, HugeInputAndWildSettingsStayFinite)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    Reverb reverb;
    configure(reverb, {0.3, 1.0, 0.0, 1.0});
    StereoSignal square(48000);
    for (std::size_t i = 0; i < square.size(); ++i)
        square.left[i] = square.right[i] = (i / 4800) % 2 ? -FLT_MAX : FLT_MAX;
    processInBlocks(reverb, square);
    ASSERT_TRUE(allFinite(square));

    // Out of range, a room size would give a feedback above 1 and a tail growing without end;
    // NaN settings are ignored.
    reverb.setSampleRate(44100);
    for (double x : {-3.0, nan, inf, 5.0, nan})
    {
        reverb.setRoomSize(x);
        reverb.setDamping(-x);
        reverb.setWidth(x);
        reverb.setLevel(x);
    }
    std::mt19937 random(3);
    std::uniform_real_distribution<float> sample(-1.0f, 1.0f);
    StereoSignal noise(20 * 44100);
    for (std::size_t i = 0; i < noise.size(); ++i)
        noise.left[i] = noise.right[i] = sample(random);
    processInBlocks(reverb, noise);
    float peak = 0.0f;
    for (float x : noise.left)
        peak = std::max(peak, std::fabs(x));
    EXPECT_LT(peak, 8 * 50 * 0.03f); // as for the largest valid room
}

TEST(Reverb, LongRunInTheLargestRoomStaysBounded)
{
    std::mt19937 random(11);
    std::uniform_real_distribution<float> sample(-1.0f, 1.0f);
    std::uniform_int_distribution<int> length(1, 200);
    Reverb reverb;
    configure(reverb, {1.0, 1.0, 0.0, 1.0});
    std::vector<float> left(200), right(200);
    float peak = 0.0f;
    for (long frames = 0; frames < 60L * 48000;)
    {
        const int n = length(random);
        for (int i = 0; i < n; ++i)
        {
            left[i] = sample(random);
            right[i] = sample(random);
        }
        reverb.process(left.data(), right.data(), n);
        for (int i = 0; i < n; ++i)
        {
            ASSERT_TRUE(std::isfinite(left[i]) && std::isfinite(right[i]));
            peak = std::max({peak, std::fabs(left[i]), std::fabs(right[i])});
        }
        frames += n;
    }
    // Each comb gains at most 1 / (1 - 0.98) on its share of the input.
    EXPECT_LT(peak, 8 * 50 * 0.03f);
    EXPECT_GT(peak, 1.0f);
}
