#pragma once

#include <cstdint>

// A read position over a caller-owned memory block, with the seek and read rules the
// libsndfile virtual input needs: positions stay within 0 and the block's size.
class MemoryReadStream
{
public:
    MemoryReadStream(const char* data, uint64_t size) : data(data), size(data ? size : 0) {}

    int64_t length() const;
    // whence as for fseek; any other whence leaves the position. Returns the position.
    int64_t seek(int64_t offset, int whence);
    // Copies up to count bytes from the position on and returns how many.
    int64_t read(void* buffer, int64_t count);
    int64_t tell() const;

private:
    const char* data;
    uint64_t size;
    uint64_t position = 0;
};
