/*
 * Reads and writes little-endian integers through at(), so a field running past the end throws
 * std::out_of_range.
 */
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// In-place edits of little-endian fields, for corrupting fixture files.
namespace byteedits
{
inline void putU32(std::string& bytes, size_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes.at(at + i) = static_cast<char>(value >> (8 * i));
}
inline void putU16(std::string& bytes, size_t at, uint16_t value)
{
    bytes.at(at) = static_cast<char>(value & 0xFF);
    bytes.at(at + 1) = static_cast<char>(value >> 8);
}
inline uint32_t getU32(const std::string& bytes, size_t at)
{
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i)
        value |= static_cast<uint32_t>(static_cast<unsigned char>(bytes.at(at + i))) << (8 * i);
    return value;
}
} // namespace byteedits
