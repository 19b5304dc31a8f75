#pragma once

#include <cstdint>
#include <cstring>

#include "synth/SynthTables.h"

// Table and polynomial approximations for the per-block paths. Arguments are range-checked
// in float before any conversion to an integer, so out-of-range and NaN inputs stay defined.

// sin(pi x) for x in [0, 1]; 0 outside.
inline float sinPi(float x)
{
    float t = x < 0.5f ? x * 4096.0f : (1.0f - x) * 4096.0f;
    if (!(t >= 0.0f))
        return 0.0f;
    if (t >= 2048.0f)
        return 1.0f;
    int i = int(t);
    float a = synthTables.sine[i];
    return a + (synthTables.sine[i + 1] - a) * (t - float(i));
}

// cos(pi x) for x in [0, 1]; +-1 beyond the ends.
inline float cosPi(float x)
{
    bool lower = x < 0.5f;
    float t = lower ? (0.5f - x) * 4096.0f : (x - 0.5f) * 4096.0f;
    if (!(t >= 0.0f))
        return 0.0f;
    float sign = lower ? 1.0f : -1.0f;
    if (t >= 2048.0f)
        return sign;
    int i = int(t);
    float a = synthTables.sine[i];
    return sign * (a + (synthTables.sine[i + 1] - a) * (t - float(i)));
}

// 10^x for x in [-102.4, 102.3], held at the ends (and finite above 10^38).
inline float fastPow10(float x)
{
    float t = (x + 102.4f) * 10.0f;
    if (!(t >= 0.0f))
        return synthTables.pow10[0];
    if (t >= 2047.0f)
        return synthTables.pow10[kPow10TableSize - 1];
    int i = int(t);
    float a = synthTables.pow10[i];
    return a + (synthTables.pow10[i + 1] - a) * (t - float(i));
}

// 2^x by a rational approximation (relative error about 1e-4). Held at 2^-126 below and
// just under 2^128 above, so that the result is always a finite float.
inline float fastPow2(float x)
{
    float c = x;
    if (!(c >= -126.0f))
        c = -126.0f;
    else if (c > 127.99f)
        c = 127.99f;
    float f = c - float(int(c)) + (c < 0.0f ? 1.0f : 0.0f);
    float v = (c + 121.2740575f + 27.7280233f / (4.84252568f - f) - 1.49012907f * f) * 8388608.0f;
    uint32_t bits = uint32_t(int64_t(v));
    float result;
    std::memcpy(&result, &bits, sizeof result);
    return result;
}

// Cents to the factor 1200 of them are: the scaling every caller applies before fastPow2.
constexpr float kCentsToOctaves = 8.33333e-4f;
