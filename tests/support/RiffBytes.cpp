/*
 * Builds little-endian RIFF chunks as byte strings for tests. put16 and put32 append integers low
 * byte first, and chunkDeclaring writes an id and any size field over a body. chunk, list and riff
 * build on it and add the word padding RIFF needs.
 */
#include "tests/support/RiffBytes.h"

namespace riff
{
void put16(std::string& bytes, uint16_t value)
{
    bytes.push_back(static_cast<char>(value));
    bytes.push_back(static_cast<char>(value >> 8));
}

void put32(std::string& bytes, uint32_t value)
{
    put16(bytes, static_cast<uint16_t>(value));
    put16(bytes, static_cast<uint16_t>(value >> 16));
}

std::string chunkDeclaring(const std::string& id, uint32_t declaredSize, const std::string& body)
{
    // substr keeps at most four bytes, so a longer id is cut and a shorter one is not padded.
    std::string bytes = id.substr(0, 4);
    put32(bytes, declaredSize);
    return bytes + body;
}

std::string chunk(const std::string& id, const std::string& body)
{
    std::string bytes = chunkDeclaring(id, static_cast<uint32_t>(body.size()), body);
    // The pad byte is not counted in the size field: a 5-byte body writes size 5 and 14 bytes in
    // all.
    if (body.size() % 2)
        bytes.push_back('\0');
    return bytes;
}

std::string list(const std::string& type, const std::string& body)
{
    return chunk("LIST", type.substr(0, 4) + body);
}

std::string riff(const std::string& type, const std::string& body)
{
    return chunk("RIFF", type.substr(0, 4) + body);
}

std::string waveListOf(const std::string& waveImage)
{
    // Skips the image's first 12 bytes (RIFF id, size and form type) and keeps its sub-chunks; an
    // image of 12 bytes or fewer gives an empty list.
    return list("wave", waveImage.size() > 12 ? waveImage.substr(12) : std::string());
}
} // namespace riff
