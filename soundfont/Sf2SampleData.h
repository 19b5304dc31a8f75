#pragma once

#include <cstdint>
#include <memory>

#include "soundfont/Sf2Reader.h"

// Sample data of an SF2/SF3 file, read by absolute offset. Allocations never throw: a
// failed one is a null result, so a sample that cannot be read is left silent.

// count 16-bit words at dataOffset and, when data24Offset is nonzero, count low bytes there.
// A bad 24-bit range drops the 16-bit data too.
bool readPcmData(Sf2Reader::Source& source, uint32_t dataOffset, uint32_t data24Offset, uint32_t count,
                 std::unique_ptr<int16_t[]>& data16, std::unique_ptr<uint8_t[]>& data24);

// size bytes at offset, or null when size is 0 or the range is not in the source.
std::unique_ptr<char[]> readSourceBlock(Sf2Reader::Source& source, uint32_t offset, uint32_t size);
