#pragma once

#include <cstdint>
#include <string>

#include "soundfont/Sf2Reader.h"

// Up to size bytes at offset, cut at the end of the source; empty when offset lies at or
// past the end or the read fails.
std::string readChunkText(Sf2Reader::Source& source, uint64_t offset, uint32_t size);

// Appends a 32-bit value, least significant byte first.
void appendUint32(std::string& bytes, uint32_t value);
