#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "soundfont/ElementRecord.h"
#include "soundfont/RegularFile.h"

// One sample header of an SF2/SF3 file, with the absolute offsets of its data.
struct SampleRecord
{
    std::string name; // UTF-8
    uint32_t length = 0;    // samples; for a compressed sample the byte size of its Ogg stream
    uint32_t loopStart = 0; // counted from the sample's start
    uint32_t loopEnd = 0;
    uint32_t sampleRate = 0;
    uint8_t rootKey = 0;
    int8_t pitchCorrection = 0;
    uint16_t sampleLink = 0;
    uint32_t sampleType = 0;
    bool compressed = false;  // the data is an Ogg Vorbis stream
    uint32_t dataOffset = 0;  // 0xFFFFFFFF when it does not fit in 32 bits
    uint32_t data24Offset = 0; // 0 without 24-bit data; 0xFFFFFFFF when it does not fit
};

struct SoundfontVersion
{
    uint16_t major = 0;
    uint16_t minor = 0;
};

// Parses the RIFF structure of an SF2 or SF3 file into plain records. Chunks are taken by
// position, not by name; sizes and indices are checked. Sample data is not read here.
class Sf2Reader
{
public:
    // Random access to the bytes of a soundfont by absolute offset.
    class Source
    {
    public:
        virtual ~Source() = default;
        virtual uint64_t size() const = 0;
        // All length bytes at offset, or false (the buffer may then hold anything).
        virtual bool read(uint64_t offset, char* buffer, uint64_t length) = 0;
    };

    // A regular file opened by path, never blocking (see RegularFile). Anything else
    // (missing file, folder, FIFO, device) is not open.
    class FileSource final : public Source
    {
    public:
        explicit FileSource(const std::filesystem::path& path) : file(path) {}
        bool isOpen() const { return file.isOpen(); }
        uint64_t size() const override { return file.size(); }
        bool read(uint64_t offset, char* buffer, uint64_t length) override;

    private:
        RegularFile file;
    };

    // A caller-owned block of bytes; a null pointer is an empty block.
    class MemorySource final : public Source
    {
    public:
        MemorySource(const char* data, uint64_t size) : data(data), byteCount(data ? size : 0) {}
        uint64_t size() const override { return byteCount; }
        bool read(uint64_t offset, char* buffer, uint64_t length) override;

    private:
        const char* data;
        uint64_t byteCount;
    };

    // Parses the whole structure; on false, error holds the reason and nothing else is valid.
    bool read(Source& source);

    std::string error;
    uint32_t infoSize = 0; // size field of the INFO list
    std::map<std::string, std::string> info;
    std::map<std::string, SoundfontVersion> versions; // "ifil", "iver"
    uint32_t smplOffset = 0; // from the start of the sdta list
    uint32_t sm24Offset = 0; // from the start of the sdta list; 0 without sm24
    std::vector<SampleRecord> samples;
    std::vector<ElementRecord> instruments;
    std::vector<ElementRecord> presets;
};

// Text helpers of SF2 names and INFO texts.
bool isValidUtf8(const char* data, size_t length);
std::string latin1ToUtf8(const std::string& text);
// A 20-byte name field: up to the first NUL, blanks stripped at both ends, Latin-1 converted.
std::string readSf2Name(const char* field);
