#pragma once

#include <cfloat>
#include <cmath>

// Safety limits shared by the chorus and the reverb. Their delay lines keep what they are fed
// (the reverb's for ever, through its feedback), so a single NaN or infinity reaching them
// would sound as noise or silence until the lines are cleared; they are kept out at the door.

// Highest sample rate the effect lines are sized for; a higher rate runs them with the delays
// of this rate instead of allocating without bound.
inline constexpr unsigned maxEffectSampleRate = 768000;

// Replaces every NaN and infinity in the buffer by 0, in place.
inline void zeroNonFinite(float* samples, int count)
{
    for (int i = 0; i < count; ++i)
        if (!std::isfinite(samples[i]))
            samples[i] = 0.0f;
}

// A double result stored as float without overflowing to infinity.
inline float saturateToFloat(double value)
{
    return static_cast<float>(std::fmax(-static_cast<double>(FLT_MAX),
                                        std::fmin(static_cast<double>(FLT_MAX), value)));
}
