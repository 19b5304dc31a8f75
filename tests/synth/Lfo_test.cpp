#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "synth/Lfo.h"

namespace
{
// Renders the blocks in calls of the given size.
std::vector<float> render(Lfo& lfo, int blocks, float hz, float delay, int perCall = 7)
{
    std::vector<float> out(std::size_t(blocks), -9.0f);
    for (int b = 0; b < blocks; b += perCall)
        lfo.render(out.data() + b, std::min(perCall, blocks - b), hz, delay);
    return out;
}

std::vector<std::size_t> upwardZeroCrossings(const std::vector<float>& v, std::size_t from)
{
    std::vector<std::size_t> crossings;
    for (std::size_t i = std::max<std::size_t>(from, 1); i < v.size(); ++i)
        if (v[i - 1] < 0.0f && v[i] >= 0.0f)
            crossings.push_back(i);
    return crossings;
}
} // namespace

TEST(Lfo, TriangleStartsAtZeroRisingWithThePeriodOfItsRate)
{
    struct Case
    {
        float bps, hz;
    };
    for (const Case c : {Case{750, 5}, Case{689.0625f, 8.176f}, Case{1500, 0.5f}, Case{125, 10}})
    {
        SCOPED_TRACE(c.hz);
        Lfo lfo;
        lfo.init(c.bps);
        const std::vector<float> v = render(lfo, int(c.bps * 10), c.hz, 0.0f);
        const float step = 4 * c.hz / c.bps;
        EXPECT_NEAR(v[0], step, 1e-6);
        EXPECT_GT(v[1], v[0]);

        const auto crossings = upwardZeroCrossings(v, 0);
        ASSERT_GE(crossings.size(), 4u);
        const double period = double(crossings.back() - crossings.front()) / (crossings.size() - 1);
        EXPECT_NEAR(period, c.bps / c.hz, 1.0);
        // Full depth, never beyond.
        EXPECT_GE(*std::max_element(v.begin(), v.end()), 1.0f - step);
        EXPECT_LE(*std::min_element(v.begin(), v.end()), -1.0f + step);
        for (float x : v)
            ASSERT_LE(std::fabs(x), 1.0f);
    }
}

TEST(Lfo, DelayHoldsItAtZeroWhateverTheCallSizes)
{
    for (int perCall : {1, 7, 64, 1000})
    {
        SCOPED_TRACE(perCall);
        Lfo lfo;
        lfo.init(750); // 48 kHz
        const std::vector<float> v = render(lfo, 1000, 5.0f, 0.5f, perCall);
        for (std::size_t i = 0; i < 375; ++i)
            ASSERT_EQ(v[i], 0.0f) << i;
        EXPECT_NEAR(v[375], 4 * 5.0f / 750, 1e-6);
    }
}

TEST(Lfo, FrequencyChangeGlidesWithoutAJump)
{
    Lfo lfo;
    lfo.init(750);
    std::vector<float> v = render(lfo, 10, 5.0f, 0.0f, 10); // rising, and still below 1 after the glide
    const float oldStep = 4 * 5.0f / 750, newStep = 4 * 10.0f / 750;
    std::vector<float> glide(16);
    lfo.render(glide.data(), 16, 10.0f, 0.0f);
    // Steps move evenly from the old to the new one within the call.
    float previous = v.back();
    for (int j = 0; j < 16; ++j)
    {
        EXPECT_NEAR(glide[j] - previous, ((16 - j) * oldStep + j * newStep) / 16, 1e-6) << j;
        previous = glide[j];
    }
    std::vector<float> after(2);
    lfo.render(after.data(), 2, 10.0f, 0.0f);
    EXPECT_NEAR(after[0] - glide.back(), newStep, 1e-6);

    // A glide across the peak turns round with it and carries on downwards.
    Lfo turning;
    turning.init(750);
    render(turning, 30, 5.0f, 0.0f, 30); // at 0.8
    std::vector<float> over(16);
    turning.render(over.data(), 16, 10.0f, 0.0f);
    EXPECT_LE(*std::max_element(over.begin(), over.end()), 1.0f);
    EXPECT_LT(over.back(), over[8]);
    turning.render(after.data(), 2, 10.0f, 0.0f);
    EXPECT_NEAR(after[0] - over.back(), -newStep, 1e-6);
}

TEST(Lfo, AbsurdFrequenciesStayWithinDepth)
{
    // A rate at or beyond half the block rate, as a low sample rate gives, would otherwise
    // step past the reflection and grow without bound.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    for (float hz : {109.0f, 1e9f, inf, nan, -5.0f, 0.0f})
    {
        SCOPED_TRACE(hz);
        Lfo lfo;
        lfo.init(125); // 8 kHz
        std::vector<float> v = render(lfo, 500, hz, nan);
        const std::vector<float> w = render(lfo, 500, 3.0f, inf);
        v.insert(v.end(), w.begin(), w.end());
        for (float x : v)
            ASSERT_TRUE(x >= -1.0f && x <= 1.0f) << x;
    }
}
