#pragma once

#include <cstddef>

// Counts the heap allocations made on the calling thread while a counter is alive: every form
// of operator new (replaced in this test executable) and malloc, calloc, realloc,
// aligned_alloc and posix_memalign called from code linked into it (wrapped by the linker).
class AllocationCounter
{
public:
    AllocationCounter();
    ~AllocationCounter();
    AllocationCounter(const AllocationCounter&) = delete;
    AllocationCounter& operator=(const AllocationCounter&) = delete;

    std::size_t count() const;
};
