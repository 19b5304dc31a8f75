/*
 * Counts heap allocations per thread for AllocationCounter. Each replaced operator new and each
 * linker-wrapped C allocation function calls note, which adds one to a thread-local total only
 * while a counter on that thread is alive. The real functions are reached through the __real_
 * names that the linker's --wrap provides, so the counting forms never call themselves. A
 * counter's constructor zeroes the total and count reads it, so counters on one thread must not be
 * nested.
 */
#include "tests/realtime/AllocationCounter.h"

#include <algorithm>
#include <cstdlib>
#include <new>

extern "C"
{
void* __real_malloc(std::size_t);
void* __real_calloc(std::size_t, std::size_t);
void* __real_realloc(void*, std::size_t);
void* __real_aligned_alloc(std::size_t, std::size_t);
int __real_posix_memalign(void**, std::size_t, std::size_t);
}

namespace
{
// Thread-local, so allocations on other threads never reach a counter on this one.
thread_local bool counting = false;
thread_local std::size_t allocations = 0;

void note()
{
    if (counting)
        ++allocations;
}

// A zero size becomes one byte so every new gets a distinct pointer; a null result throws
// std::bad_alloc.
void* allocate(std::size_t size)
{
    note();
    if (void* p = __real_malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}

void* allocateAligned(std::size_t size, std::align_val_t alignment)
{
    note();
    void* p = nullptr;
    // posix_memalign needs an alignment that is a multiple of sizeof(void*), so smaller requests
    // are raised. For example, 4 becomes 8 where pointers are 8 bytes. A non-zero return throws.
    const std::size_t a = std::max(static_cast<std::size_t>(alignment), sizeof(void*));
    if (__real_posix_memalign(&p, a, size ? size : 1) != 0)
        throw std::bad_alloc();
    return p;
}
} // namespace

// Resets the total before counting starts, so each counter reports only its own lifetime.
AllocationCounter::AllocationCounter()
{
    allocations = 0;
    counting = true;
}

AllocationCounter::~AllocationCounter()
{
    counting = false;
}

// Reads the running total. After the counter is destroyed, the total stays but stops growing.
std::size_t AllocationCounter::count() const
{
    return allocations;
}

// The replaced global allocation functions of this executable.
void* operator new(std::size_t size) { return allocate(size); }
void* operator new[](std::size_t size) { return allocate(size); }
void* operator new(std::size_t size, std::align_val_t a) { return allocateAligned(size, a); }
void* operator new[](std::size_t size, std::align_val_t a) { return allocateAligned(size, a); }
// The nothrow forms count as well, and return null on failure instead of throwing.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    note();
    return __real_malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    note();
    return __real_malloc(size ? size : 1);
}
// Deletes go to std::free, which takes memory from both the real malloc and posix_memalign.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }

// The C allocation functions, redirected here by the linker's --wrap for every object linked in.
extern "C"
{
// Each wrapper counts one and forwards unchanged, including realloc calls that shrink.
void* __wrap_malloc(std::size_t size)
{
    note();
    return __real_malloc(size);
}
void* __wrap_calloc(std::size_t n, std::size_t size)
{
    note();
    return __real_calloc(n, size);
}
void* __wrap_realloc(void* p, std::size_t size)
{
    note();
    return __real_realloc(p, size);
}
void* __wrap_aligned_alloc(std::size_t alignment, std::size_t size)
{
    note();
    return __real_aligned_alloc(alignment, size);
}
int __wrap_posix_memalign(void** p, std::size_t alignment, std::size_t size)
{
    note();
    return __real_posix_memalign(p, alignment, size);
}
}
