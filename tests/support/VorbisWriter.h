#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Ogg Vorbis streams for SF3 fixtures.
namespace vorbiswriter
{
// Encodes the frames (interleaved when channels is 2) at quality 0.5.
std::string encode(const std::vector<int16_t>& interleaved, int channels, int sampleRate);
// Rewrites the granule position of the last page (with its checksum), the way a crafted file
// would lie about its decoded length.
void setLastGranule(std::string& stream, int64_t granule);
} // namespace vorbiswriter
