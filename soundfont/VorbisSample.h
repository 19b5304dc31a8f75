#pragma once

#include <cstdint>
#include <memory>

// Decodes the mono Ogg Vorbis stream of one SF3 sample from memory to 16-bit PCM. Null (and
// count 0) when the stream does not open, is not mono, claims a length of 0 or one it cannot
// hold, or decodes to fewer samples than it claims.
std::unique_ptr<int16_t[]> decodeVorbisSample(const char* data, uint32_t size, uint32_t& count);
