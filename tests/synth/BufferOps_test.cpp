/*
 * Checks the buffer helpers against plain scalar definitions, and checks the aligned allocator's
 * alignment. Each test loops over lengths from 0 to 64 so that the 8-wide body, the leftover tail
 * and their mix are all covered. Arithmetic results are compared exactly, so the fast paths must
 * round just like the one-line expressions.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "synth/AlignedFloats.h"
#include "synth/BufferOps.h"

namespace
{
// Lengths that exercise the 8-wide body, the scalar tail and both together.
const int kCounts[] = {0, 1, 7, 8, 9, 23, 64};

// Fills start, start + step, and so on: ramp(3, 0, 0.5) gives 0, 0.5, 1.
std::vector<float> ramp(int count, float start, float step)
{
    std::vector<float> v(count);
    for (int i = 0; i < count; ++i)
        v[i] = start + step * i;
    return v;
}
} // namespace

TEST(BufferOps, ArithmeticEqualsScalarDefinitions)
{
    for (int n : kCounts)
    {
        std::vector<float> src = ramp(n, -1.3f, 0.17f);
        std::vector<float> add = ramp(n, 0.5f, -0.05f);
        std::vector<float> scaled = add;
        // Filled with 99 first, so the check shows that scaleBuffer overwrites the destination
        // rather than adding to it.
        std::vector<float> set(n, 99.0f);
        addBuffer(add.data(), src.data(), n);
        addScaledBuffer(scaled.data(), src.data(), n, 0.3f);
        scaleBuffer(set.data(), src.data(), n, -2.5f);
        for (int i = 0; i < n; ++i)
        {
            // Recomputes add's starting values with the same float expression that ramp used, so
            // exact equality can hold.
            float base = 0.5f - 0.05f * i;
            EXPECT_EQ(add[i], base + src[i]) << n << ' ' << i;
            EXPECT_EQ(scaled[i], base + src[i] * 0.3f) << n << ' ' << i;
            EXPECT_EQ(set[i], src[i] * -2.5f) << n << ' ' << i;
        }
    }
}

TEST(BufferOps, ClipLimitsAndSilencesNan)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    for (int n : kCounts)
    {
        const float pattern[] = {1.0f, -1.0f, 0.25f, 1.5f, -7.0f, nan, inf, -inf, -0.999f};
        const float expected[] = {1.0f, -1.0f, 0.25f, 1.0f, -1.0f, 0.0f, 1.0f, -1.0f, -0.999f};
        std::vector<float> buffer(n);
        // Repeats the nine-value pattern: n = 23 puts NaN at indices 5 and 14, +inf at 6 and 15,
        // and -inf at 7 and 16.
        for (int i = 0; i < n; ++i)
            buffer[i] = pattern[i % 9];
        clipBuffer(buffer.data(), n);
        for (int i = 0; i < n; ++i)
            EXPECT_EQ(buffer[i], expected[i % 9]) << n << ' ' << i;
    }
}

TEST(BufferOps, SilenceAndLevelTests)
{
    for (int n : kCounts)
    {
        std::vector<float> buffer(n, 0.0f);
        EXPECT_TRUE(isSilent(buffer.data(), n));
        EXPECT_TRUE(isBelowLevel(buffer.data(), n, 1e-3f));
        if (n == 0)
            continue;
        // The odd value goes at the body's start and at the end, which lies in the scalar tail
        // whenever n is not a multiple of 8.
        for (int at : {0, n - 1})
        {
            std::vector<float> one = buffer;
            // isSilent takes negative zero as silence but any other nonzero value, even 1e-30, as
            // sound.
            one[at] = -0.0f;
            EXPECT_TRUE(isSilent(one.data(), n));
            one[at] = 1e-30f;
            EXPECT_FALSE(isSilent(one.data(), n)) << n << ' ' << at;
            one[at] = -9.99e-4f;
            EXPECT_TRUE(isBelowLevel(one.data(), n, 1e-3f));
            // The level test is strict: a magnitude equal to the level fails on either sign, and
            // NaN also fails.
            one[at] = 1e-3f;
            EXPECT_FALSE(isBelowLevel(one.data(), n, 1e-3f)) << n << ' ' << at;
            one[at] = -1e-3f;
            EXPECT_FALSE(isBelowLevel(one.data(), n, 1e-3f)) << n << ' ' << at;
            one[at] = std::numeric_limits<float>::quiet_NaN();
            EXPECT_FALSE(isBelowLevel(one.data(), n, 1e-3f)) << n << ' ' << at;
        }
    }
}

TEST(AlignedFloats, AreOn64ByteBoundaries)
{
    for (std::size_t count : {1u, 3u, 64u, 1000u})
    {
        float* buffer = allocateAlignedFloats(count);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(buffer) % 64, 0u);
        buffer[count - 1] = 1.0f; // the whole count is usable
        freeAlignedFloats(buffer);
    }
    // Freeing null must be accepted.
    freeAlignedFloats(nullptr);
}
