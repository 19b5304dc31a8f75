#include "synth/SynthTables.h"

#include <cfloat>
#include <cmath>
#include <cstring>

SynthTableData synthTables;

namespace
{
constexpr double kPi = 3.14159265358979323846;

void initModulatorCurves()
{
    // -20/96 * log10(x): the curve of the SF2 model in units of a 96 dB range.
    constexpr double kCurveScale = -0.20833333333333334;
    constexpr double kLn10 = 2.302585092994046;
    auto level = [](int k) { return (double(k) * k) / (127.0 * 127.0); };
    synthTables.concave[0] = 0.0;
    synthTables.convex[0] = 0.0;
    synthTables.concave[127] = 1.0;
    synthTables.convex[127] = 1.0;
    for (int i = 1; i < 127; ++i)
    {
        synthTables.concave[127 - i] = kCurveScale * std::log(level(i)) / kLn10;
        synthTables.convex[i] = 1.0 - kCurveScale * std::log(level(i)) / kLn10;
    }
}

void initGainTables()
{
    for (int i = 0; i < kSineTableSize; ++i)
        synthTables.sine[i] = float(std::sin(i * kPi / 4096.0));
    synthTables.sine[kSineTableSize] = 1.0f;
    for (int i = 0; i < kPow10TableSize; ++i)
    {
        // Entries above 10^38 do not fit a float; the largest finite float stands in so
        // that no infinity reaches a gain.
        double value = std::pow(10.0, (i - 1024) * 0.1);
        synthTables.pow10[i] = value > FLT_MAX ? FLT_MAX : float(value);
    }
}

// Modified Bessel function of the first kind, order zero (Abramowitz and Stegun 9.8.1/2).
double besselI0(double x)
{
    double ax = std::fabs(x);
    if (ax < 3.75)
    {
        double t = (x / 3.75) * (x / 3.75);
        return 1.0 + t * (3.5156229 + t * (3.0899424 + t * (1.2067492 + t * (0.2659732
                   + t * (0.0360768 + t * 0.0045813)))));
    }
    double t = 3.75 / ax;
    return std::exp(ax) / std::sqrt(ax)
         * (0.39894228 + t * (0.01328592 + t * (0.00225319 + t * (-0.00157565 + t * (0.00916281
            + t * (-0.02057706 + t * (0.02635537 + t * (-0.01647633 + t * 0.00392377))))))));
}

void buildSincTable(float* table, int taps, int rows, double beta)
{
    double i0Beta = besselI0(beta);
    for (int p = 0; p < rows; ++p)
    {
        double d = double(rows - 1 - p) / rows;
        for (int j = 0; j < taps; ++j)
        {
            double u = j + d - taps / 2;
            double tap = 1.0;
            if (std::fabs(u) > 1e-6)
            {
                double e = 2.0 * (j + d) / taps - 1.0;
                double window = besselI0(beta * std::sqrt(std::fmax(0.0, 1.0 - e * e))) / i0Beta;
                tap = std::sin(kPi * u) / (kPi * u) * window;
            }
            table[p * taps + j] = float(tap);
        }
    }
}

void initInterpolationTables()
{
    for (int k = 0; k < kKernelTableCount; ++k)
        buildSincTable(synthTables.kernels[k], kKernelTaps, kKernelRows, 4.3 + 0.5 * k);
    uint32_t bits = 0x34000001u;
    std::memcpy(&synthTables.sampleScale, &bits, sizeof bits);
}

bool buildAll()
{
    initModulatorCurves();
    initGainTables();
    initInterpolationTables();
    return true;
}
} // namespace

void initSynthTables()
{
    // A function-local static is initialised once, and concurrent callers wait for it.
    static const bool built = buildAll();
    (void)built;
}
