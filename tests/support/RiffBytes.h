#pragma once

#include <cstdint>
#include <string>

// Little-endian building blocks of hand-made RIFF files (WAVE, DLS) for the tests.
namespace riff
{
void put16(std::string& bytes, uint16_t value);
void put32(std::string& bytes, uint32_t value);
// id, 32-bit size, body, and a pad byte when the body's size is odd.
std::string chunk(const std::string& id, const std::string& body);
// A chunk whose size field says declaredSize whatever the body holds (no padding).
std::string chunkDeclaring(const std::string& id, uint32_t declaredSize, const std::string& body);
// "LIST" or "RIFF" with its type and sub-chunks.
std::string list(const std::string& type, const std::string& body);
std::string riff(const std::string& type, const std::string& body);
// A LIST "wave" holding the chunks of a RIFF WAVE file image.
std::string waveListOf(const std::string& waveImage);
} // namespace riff
