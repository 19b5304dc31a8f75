/*
 * Mixes, scales, clips and tests float buffers in eight-sample steps of two unaligned SSE loads,
 * then a scalar tail for the remaining 0 to 7 samples. Because loads and stores are unaligned,
 * buffers need no particular alignment. A count of zero or less touches nothing.
 */
#include "synth/BufferOps.h"

#include <immintrin.h>

// Eight samples a step with two 4-wide SSE registers, the rest one by one.

void addBuffer(float* dst, const float* src, int count)
{
    int i = 0;
    for (; i + 8 <= count; i += 8)
    {
        _mm_storeu_ps(dst + i, _mm_add_ps(_mm_loadu_ps(dst + i), _mm_loadu_ps(src + i)));
        _mm_storeu_ps(dst + i + 4, _mm_add_ps(_mm_loadu_ps(dst + i + 4), _mm_loadu_ps(src + i + 4)));
    }
    for (; i < count; ++i)
        dst[i] += src[i];
}

void addScaledBuffer(float* dst, const float* src, int count, float gain)
{
    __m128 g = _mm_set1_ps(gain);
    int i = 0;
    for (; i + 8 <= count; i += 8)
    {
        // Products are formed before the add, in the same order as the scalar tail.
        __m128 a = _mm_mul_ps(_mm_loadu_ps(src + i), g);
        __m128 b = _mm_mul_ps(_mm_loadu_ps(src + i + 4), g);
        _mm_storeu_ps(dst + i, _mm_add_ps(_mm_loadu_ps(dst + i), a));
        _mm_storeu_ps(dst + i + 4, _mm_add_ps(_mm_loadu_ps(dst + i + 4), b));
    }
    for (; i < count; ++i)
        dst[i] += src[i] * gain;
}

void scaleBuffer(float* dst, const float* src, int count, float gain)
{
    __m128 g = _mm_set1_ps(gain);
    int i = 0;
    for (; i + 8 <= count; i += 8)
    {
        _mm_storeu_ps(dst + i, _mm_mul_ps(_mm_loadu_ps(src + i), g));
        _mm_storeu_ps(dst + i + 4, _mm_mul_ps(_mm_loadu_ps(src + i + 4), g));
    }
    for (; i < count; ++i)
        dst[i] = src[i] * gain;
}

namespace
{
inline __m128 clip4(__m128 x, __m128 low, __m128 high)
{
    // The ordered-compare mask zeroes NaN lanes before the limits are applied.
    x = _mm_and_ps(x, _mm_cmpord_ps(x, x));
    return _mm_min_ps(_mm_max_ps(x, low), high);
}
} // namespace

void clipBuffer(float* buffer, int count)
{
    __m128 low = _mm_set1_ps(-1.0f);
    __m128 high = _mm_set1_ps(1.0f);
    int i = 0;
    for (; i + 8 <= count; i += 8)
    {
        _mm_storeu_ps(buffer + i, clip4(_mm_loadu_ps(buffer + i), low, high));
        _mm_storeu_ps(buffer + i + 4, clip4(_mm_loadu_ps(buffer + i + 4), low, high));
    }
    for (; i < count; ++i)
    {
        float x = buffer[i];
        // x != x holds only for NaN.
        buffer[i] = x != x ? 0.0f : x > 1.0f ? 1.0f : x < -1.0f ? -1.0f : x;
    }
}

bool isSilent(const float* buffer, int count)
{
    __m128 zero = _mm_setzero_ps();
    int i = 0;
    for (; i + 8 <= count; i += 8)
    {
        // -0 compares equal to 0 and counts as silent. NaN compares unequal, so it does not.
        __m128 a = _mm_cmpneq_ps(_mm_loadu_ps(buffer + i), zero);
        __m128 b = _mm_cmpneq_ps(_mm_loadu_ps(buffer + i + 4), zero);
        // OR-ing both halves lets one movemask test all eight lanes.
        if (_mm_movemask_ps(_mm_or_ps(a, b)) != 0)
            return false;
    }
    for (; i < count; ++i)
        if (buffer[i] != 0.0f)
            return false;
    return true;
}

bool isBelowLevel(const float* buffer, int count, float level)
{
    __m128 high = _mm_set1_ps(level);
    __m128 low = _mm_set1_ps(-level);
    int i = 0;
    for (; i + 8 <= count; i += 8)
    {
        __m128 a = _mm_loadu_ps(buffer + i);
        __m128 b = _mm_loadu_ps(buffer + i + 4);
        // The comparisons are strict, so a sample equal to level, or NaN, fails. A level of 0 or
        // less fails every sample, yet an empty buffer still returns true.
        __m128 inside = _mm_and_ps(_mm_and_ps(_mm_cmpgt_ps(a, low), _mm_cmplt_ps(a, high)),
                                   _mm_and_ps(_mm_cmpgt_ps(b, low), _mm_cmplt_ps(b, high)));
        // 0xF means all four lanes of the combined AND passed, and so all eight samples did.
        if (_mm_movemask_ps(inside) != 0xF)
            return false;
    }
    for (; i < count; ++i)
        if (!(buffer[i] > -level && buffer[i] < level))
            return false;
    return true;
}
