#pragma once

#include <xmmintrin.h>

// Flushes denormal results to zero and reads denormal inputs as zero while it lives, then
// restores the caller's floating-point mode.
class ScopedFlushDenormals
{
public:
    ScopedFlushDenormals() : saved(_mm_getcsr()) { _mm_setcsr(saved | flushToZero | denormalsAreZero); }
    ~ScopedFlushDenormals() { _mm_setcsr(saved); }
    ScopedFlushDenormals(const ScopedFlushDenormals&) = delete;
    ScopedFlushDenormals& operator=(const ScopedFlushDenormals&) = delete;

private:
    static constexpr unsigned flushToZero = 0x8000;
    static constexpr unsigned denormalsAreZero = 0x0040;
    unsigned saved;
};
