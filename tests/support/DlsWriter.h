#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/RiffBytes.h"

// Chunk-by-chunk builders of DLS files for the tests. Each returns the bytes of one chunk
// or list, so that a test can assemble what real writers never produce.
namespace dls
{
struct Loop
{
    uint32_t type = 0;
    uint32_t start = 0;
    uint32_t length = 0;
};

struct Block
{
    uint16_t source = 0;
    uint16_t control = 0;
    uint16_t destination = 0;
    uint16_t transform = 0;
    int32_t scale = 0;
};

// RIFF "DLS " around the top-level chunks.
std::string file(const std::string& body);
std::string info(std::initializer_list<std::pair<std::string, std::string>> texts);
std::string insh(uint32_t bank, uint32_t program, uint32_t regionCount = 0);
std::string rgnh(uint16_t keyLow, uint16_t keyHigh, uint16_t velocityLow = 0, uint16_t velocityHigh = 127,
                 uint16_t keyGroup = 0);
std::string wlnk(uint32_t tableIndex, uint32_t channel = 1, uint16_t phaseGroup = 0, uint16_t options = 0);
std::string wsmp(uint16_t unityNote, int16_t fineTune = 0, int32_t attenuation = 0, std::vector<Loop> loops = {},
                 uint32_t headerSize = 20);
// An "art1" or "art2" chunk (by id) of connection blocks.
std::string art(const std::string& id, const std::vector<Block>& blocks, uint32_t headerSize = 8);
// LIST "lart" holding one "art2" chunk.
std::string lart(const std::vector<Block>& blocks);
std::string ptbl(const std::vector<uint32_t>& cues, uint32_t headerSize = 8);
// "cdl " of 16-bit opcodes and 32-bit operands, given as already packed bytes.
std::string cdl(const std::string& program);
std::string opcode(uint16_t code);
std::string constant(uint32_t value);
std::string query(uint16_t code, uint32_t data1);

std::string region(const std::string& chunks);
std::string instrument(const std::string& chunks);
std::string lins(std::initializer_list<std::string> instruments);
std::string wvpl(std::initializer_list<std::string> waves);

std::string fmt(uint16_t formatTag, uint16_t channels, uint32_t rate, uint16_t bits, uint16_t blockAlign);
// A PCM LIST "wave" of little-endian frames (bits 8, 16 or 24), with extra chunks after "data".
std::string pcmWave(uint16_t channels, uint16_t bits, const std::vector<int32_t>& interleaved,
                    const std::string& extra = "", uint32_t rate = 44100);
} // namespace dls
