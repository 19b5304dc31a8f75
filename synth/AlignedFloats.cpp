/*
 * Pairs array operator new and delete at 64-byte alignment; free only what allocate returned.
 */
#include "synth/AlignedFloats.h"

#include <new>

float* allocateAlignedFloats(std::size_t count)
{
    return static_cast<float*>(::operator new[](count * sizeof(float), std::align_val_t(64)));
}

void freeAlignedFloats(float* buffer)
{
    ::operator delete[](buffer, std::align_val_t(64));
}
