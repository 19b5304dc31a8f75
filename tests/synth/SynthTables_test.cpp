/*
 * Checks the shared lookup tables and fast math helpers: sine and cosine of multiples of pi,
 * powers of ten and two, modulator curves, interpolation kernels, and concurrent first
 * initialisation. SetUpTestSuite fills the tables once, before any test reads them. Each test
 * compares against the standard library or a closed formula within a stated tolerance, and fixes
 * the behaviour at and beyond the ends of the input range.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <thread>
#include <vector>

#include "synth/ChorusSineTable.h"
#include "synth/FastMath.h"
#include "synth/SynthTables.h"

namespace
{
class SynthTablesTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { initSynthTables(); }
};
} // namespace

TEST_F(SynthTablesTest, SineAndCosineEndsAndOutOfRange)
{
    struct Case { float x; float sin; float cos; };
    // Arguments outside 0..1 clamp to the nearer end: -0.1 reads as 0, while 1.1 and 2.0 read as
    // 1.
    const Case cases[] = {
        {0.0f, 0.0f, 1.0f}, {0.5f, 1.0f, 0.0f}, {1.0f, 0.0f, -1.0f},
        {-0.1f, 0.0f, 1.0f}, {1.1f, 0.0f, -1.0f}, {2.0f, 0.0f, -1.0f},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(sinPi(c.x), c.sin) << c.x;
        EXPECT_EQ(cosPi(c.x), c.cos) << c.x;
    }
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // NaN gives 0 from both functions rather than propagating.
    EXPECT_EQ(sinPi(nan), 0.0f);
    EXPECT_EQ(cosPi(nan), 0.0f);
    // A step of 0.013 samples about 77 points across the whole range.
    for (float x = 0.0f; x <= 1.0f; x += 0.013f)
    {
        EXPECT_NEAR(sinPi(x), std::sin(M_PI * x), 2e-6) << x;
        EXPECT_NEAR(cosPi(x), std::cos(M_PI * x), 2e-6) << x;
    }
}

TEST_F(SynthTablesTest, PowerOfTenHoldsAtTheEndsAndStaysFinite)
{
    EXPECT_EQ(fastPow10(0.0f), 1.0f);
    // float(10^-102.4) is below the range of float and rounds to 0, so this checks that a very
    // negative argument gives 0.
    EXPECT_FLOAT_EQ(fastPow10(-200.0f), float(std::pow(10.0, -102.4)));
    EXPECT_FLOAT_EQ(fastPow10(-3.0f), 1e-3f);
    // Linear steps of a tenth of a decade: within 0.7 % between the entries.
    EXPECT_NEAR(fastPow10(0.05f) / std::pow(10.0, 0.05), 1.0, 7e-3);
    // Above 10^38 a float table entry would be infinite.
    for (float x : {38.6f, 50.0f, 102.3f, 200.0f, std::numeric_limits<float>::infinity(),
                    std::numeric_limits<float>::quiet_NaN()})
        EXPECT_TRUE(std::isfinite(fastPow10(x))) << x;
    // The top end clamps to the largest finite float.
    EXPECT_EQ(fastPow10(200.0f), std::numeric_limits<float>::max());
}

TEST_F(SynthTablesTest, PowerOfTwoIsCloseAndFiniteEverywhere)
{
    for (float x = -20.0f; x <= 20.0f; x += 0.0371f)
        EXPECT_NEAR(fastPow2(x) / std::exp2(double(x)), 1.0, 1e-4) << x;
    EXPECT_NEAR(fastPow2(0.0f), 1.0f, 1e-4);
    EXPECT_NEAR(fastPow2(1.0f), 2.0f, 2e-4);
    // Arguments below -126 give the same result as -126, which the next line requires to be
    // positive.
    EXPECT_EQ(fastPow2(-1000.0f), fastPow2(-126.0f));
    EXPECT_GT(fastPow2(-126.0f), 0.0f);
    // Large arguments, as key-scaled envelope times can produce, must not overflow.
    for (float x : {127.0f, 127.995f, 128.0f, 1e4f, 1e30f, std::numeric_limits<float>::infinity(),
                    std::numeric_limits<float>::quiet_NaN()})
    {
        float y = fastPow2(x);
        EXPECT_TRUE(std::isfinite(y) && y > 0.0f) << x;
    }
    // Even a huge argument still gives more than 1e38.
    EXPECT_GT(fastPow2(1e30f), 1e38f);
}

TEST_F(SynthTablesTest, ModulatorCurves)
{
    EXPECT_EQ(synthTables.concave[0], 0.0);
    EXPECT_EQ(synthTables.concave[127], 1.0);
    EXPECT_EQ(synthTables.convex[0], 0.0);
    EXPECT_EQ(synthTables.convex[127], 1.0);
    for (int k = 1; k < 127; ++k)
    {
        // For example, at k = 64, (63/127)^2 ≈ 0.2461, log10 ≈ -0.6089, times -20/96 gives ≈
        // 0.1269.
        double concave = -20.0 / 96.0 * std::log10(double(127 - k) * (127 - k) / (127.0 * 127.0));
        double convex = 1.0 + 20.0 / 96.0 * std::log10(double(k) * k / (127.0 * 127.0));
        EXPECT_NEAR(synthTables.concave[k], concave, 1e-12) << k;
        EXPECT_NEAR(synthTables.convex[k], convex, 1e-12) << k;
        // Concave rises strictly from entry to entry.
        EXPECT_GT(synthTables.concave[k], synthTables.concave[k - 1]);
    }
}

TEST_F(SynthTablesTest, KernelRowsAreWindowedSincs)
{
    for (int k = 0; k < kKernelTableCount; ++k)
    {
        const float* table = interpolationTable(k);
        // Row 255 is the kernel at offset 0: a unit tap, zeros at the integer offsets.
        const float* last = table + 255 * kKernelTaps;
        for (int j = 0; j < kKernelTaps; ++j)
            EXPECT_NEAR(last[j], j == 4 ? 1.0f : 0.0f, 1e-6) << k << ' ' << j;
        // Every row sums to about 1 (unity gain at DC) and peaks at its read position.
        for (int p = 0; p < kKernelRows; ++p)
        {
            const float* row = table + p * kKernelTaps;
            float sum = 0.0f;
            for (int j = 0; j < kKernelTaps; ++j)
                sum += row[j];
            EXPECT_NEAR(sum, 1.0f, 0.02f) << k << ' ' << p;
            // Rows below 127 peak at tap 3, and later rows at tap 4.
            int peak = p < 127 ? 3 : 4;
            for (int j = 0; j < kKernelTaps; ++j)
                EXPECT_LE(row[j], row[peak] + 1e-6f) << k << ' ' << p << ' ' << j;
        }
        // Halfway row: symmetric about the window centre.
        const float* half = table + 127 * kKernelTaps;
        // Compares the tap pairs (3,4), (2,5) and (1,6).
        for (int j = 0; j < 3; ++j)
            EXPECT_NEAR(half[3 - j], half[4 + j], 0.03f) << k;
    }
    uint32_t bits;
    float scale = sampleScale();
    std::memcpy(&bits, &scale, sizeof bits);
    // The exact bit pattern is compared, so a change of even one unit in the last place fails.
    EXPECT_EQ(bits, 0x34000001u);
}

TEST_F(SynthTablesTest, ConcurrentFirstCallsAreSafe)
{
    // Four threads race on first initialisation of both tables.
    std::vector<std::thread> threads;
    for (int i = 0; i < 4; ++i)
        threads.emplace_back([] {
            initSynthTables();
            initChorusSineTable();
        });
    for (auto& t : threads)
        t.join();
    const double* chorus = initChorusSineTable();
    // Repeated calls return the same table pointer.
    EXPECT_EQ(chorus, initChorusSineTable());
    // The entry one past the end equals the first, so a read at the last index wraps without an
    // index check.
    EXPECT_EQ(chorus[0], chorus[kChorusSineTableSize]);
    EXPECT_NEAR(chorus[512], 1.0, 1e-15);
}
