#pragma once

#include <cstddef>

// Float arrays on a 64-byte boundary (cache line and any vector width). Contents are not
// initialised. Allocation happens on the control side only, never while rendering.
float* allocateAlignedFloats(std::size_t count);
void freeAlignedFloats(float* buffer); // null is accepted
