#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "soundfont/MemoryReadStream.h"
#include "soundfont/SampleFileInfo.h"

class RegularFile;
struct sf_private_tag;
struct SF_INFO;

// One open libsndfile read stream, over a file or over a caller-owned memory block.
// Sample data leaves it as the model keeps it: the high 16 bits of each 24-bit value
// and, apart, its low byte.
class SoundFile
{
public:
    // None when the path names no regular file or libsndfile cannot read it.
    static std::unique_ptr<SoundFile> open(const std::filesystem::path& path);
    // The block must outlive the returned stream.
    static std::unique_ptr<SoundFile> openMemory(const char* data, uint64_t size);

    ~SoundFile();
    SoundFile(const SoundFile&) = delete;
    SoundFile& operator=(const SoundFile&) = delete;

    // Channels, rate and frames always; base note, detune and loops only when the
    // file has an instrument chunk.
    void readInfo(SampleFileInfo& info) const;

    // Fills frames values of one channel into both arrays (frames elements each); what
    // the stream does not deliver reads as 0. False, with both arrays zeroed, when
    // the stream has no such channel.
    bool readChannel(uint16_t channel, uint32_t frames, int16_t* out16, uint8_t* out24);

    // Reads the whole stream's channel (channel 0 when there is no such channel) into
    // two new arrays of the frames read, and returns that count. Returns 0 with both
    // arrays null when the stream claims no channels or no frames.
    int32_t readAllFrames(uint16_t channel, std::unique_ptr<int16_t[]>& data16,
                          std::unique_ptr<uint8_t[]>& data24);

    struct ChannelData
    {
        std::unique_ptr<int16_t[]> data16;
        std::unique_ptr<uint8_t[]> data24;
    };
    // Reads the whole stream once into one pair of arrays per channel and returns the frames
    // read; no channels when the stream claims no channels or no frames.
    int32_t readAllChannels(std::vector<ChannelData>& channels);

private:
    SoundFile();
    bool readsAsFloat() const;
    template <typename Sample, typename OnFrame>
    uint32_t readFrames(uint32_t frames, OnFrame onFrame);
    template <typename Sample, typename Convert>
    uint32_t readInterleaved(uint16_t channel, uint32_t frames, Convert convert);
    uint32_t readChannelAsInt(uint16_t channel, uint32_t frames, int16_t* out16, uint8_t* out24);
    uint32_t readChannelAsFloat(uint16_t channel, uint32_t frames, int16_t* out16, uint8_t* out24);

    sf_private_tag* handle = nullptr;
    std::unique_ptr<SF_INFO> info;
    std::unique_ptr<MemoryReadStream> memory; // only for a memory stream
    std::unique_ptr<RegularFile> regularFile; // only for a file stream; closed after the stream
};

// Reads the details of the sample file at a UTF-8 path. False when the file does not
// open, which includes a path that is not valid UTF-8.
bool readSampleFileInfo(const std::string& utf8Path, SampleFileInfo& info);
