#pragma once

#include <cstdint>

// Process-wide lookup tables of the synthesiser. They are filled once by initSynthTables
// and only read afterwards, so every thread and plug-in instance shares them without locks.

constexpr int kSineTableSize = 2048;      // quarter wave, entry i = sin(i * pi / 4096)
constexpr int kPow10TableSize = 2048;     // entry i = 10^((i - 1024) / 10)
constexpr int kCurveTableSize = 128;      // modulator source curves
constexpr int kKernelTableCount = 8;      // windowed-sinc tables, steeper window per index
constexpr int kKernelRows = 256;          // phase resolution
constexpr int kKernelTaps = 8;
constexpr int kKernelTableFloats = kKernelRows * kKernelTaps;

struct SynthTableData
{
    // One extra entry (1.0) above the quarter wave lets the interpolation skip a branch.
    float sine[kSineTableSize + 1];
    float pow10[kPow10TableSize];
    double concave[kCurveTableSize];
    double convex[kCurveTableSize];
    alignas(64) float kernels[kKernelTableCount][kKernelTableFloats];
    float sampleScale;
};

// Read-only once initSynthTables has returned.
extern SynthTableData synthTables;

// Builds every table exactly once per process; concurrent first calls are safe.
void initSynthTables();

// Row p of a kernel table holds the 8 taps for the read position 3 + (p + 1) / 256 of the
// 8-sample window; table 0 has the widest pass band, table 7 the strongest stop band.
inline const float* interpolationTable(int index) { return synthTables.kernels[index]; }

// 2^-23 * (1 + 2^-23): from 24-bit sample integers to +-1.0.
inline float sampleScale() { return synthTables.sampleScale; }
