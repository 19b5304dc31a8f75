#include "soundfont/Sf2Reader.h"

#include <cstring>

bool Sf2Reader::FileSource::read(uint64_t offset, char* buffer, uint64_t length)
{
    // Checked against the size at open: a file that shrank since fails in the read itself.
    if (offset > size() || size() - offset < length)
        return false;
    return length == 0 || file.readAt(offset, buffer, length);
}

bool Sf2Reader::MemorySource::read(uint64_t offset, char* buffer, uint64_t length)
{
    const bool ok = byteCount >= offset && byteCount - offset >= length;
    if (ok && length > 0)
        std::memcpy(buffer, data + offset, length);
    return ok;
}
