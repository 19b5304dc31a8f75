/*
 * Two byte helpers for chunk work: a bounded read of raw chunk bytes into a string, and a
 * little-endian 32-bit append used to write chunk sizes.
 */
#include "soundfont/ChunkBytes.h"

#include <algorithm>

std::string readChunkText(Sf2Reader::Source& source, uint64_t offset, uint32_t size)
{
    if (offset >= source.size())
        return {};
    // Clamps to what the source holds: size 100 at offset 90 of a 150-byte source reads 60 bytes.
    const uint64_t n = std::min<uint64_t>(size, source.size() - offset);
    std::string bytes(static_cast<size_t>(n), '\0');
    if (!source.read(offset, bytes.data(), n))
        return {};
    return bytes;
}

void appendUint32(std::string& bytes, uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        bytes.push_back(static_cast<char>(value >> shift));
}
