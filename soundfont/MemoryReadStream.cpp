/*
 * Implements the seek, read and tell rules of an in-memory stream. Every seek result is clamped to
 * 0 through length(), and reads copy from the current position up to the block's end.
 */
#include "soundfont/MemoryReadStream.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

int64_t MemoryReadStream::length() const
{
    return static_cast<int64_t>(std::min<uint64_t>(size, INT64_MAX));
}

int64_t MemoryReadStream::seek(int64_t offset, int whence)
{
    int64_t base;
    switch (whence)
    {
    case SEEK_SET: base = 0; break;
    case SEEK_CUR: base = static_cast<int64_t>(position); break;
    case SEEK_END: base = length(); break;
    default: return tell();
    }
    int64_t target;
    // On overflow the target is pinned to the end it overflowed toward: SEEK_END with INT64_MAX on
    // a non-empty block lands on length().
    if (__builtin_add_overflow(base, offset, &target))
        target = offset < 0 ? 0 : length();
    position = static_cast<uint64_t>(std::clamp<int64_t>(target, 0, length()));
    return tell();
}

int64_t MemoryReadStream::read(void* buffer, int64_t count)
{
    if (count <= 0)
        return 0;
    // seek keeps position within size, so size - position cannot wrap; at the end n is 0 and
    // nothing is copied.
    const uint64_t n = std::min(static_cast<uint64_t>(count), size - position);
    if (n > 0)
    {
        std::memcpy(buffer, data + position, n);
        position += n;
    }
    return static_cast<int64_t>(n);
}

int64_t MemoryReadStream::tell() const
{
    return static_cast<int64_t>(position);
}
