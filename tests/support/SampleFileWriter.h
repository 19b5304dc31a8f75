#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "soundfont/SampleFileInfo.h"

// Writes sample files with libsndfile for the tests: any format it writes, with
// integer or float frames and an optional instrument chunk (base note, detune, loops).
class SampleFileWriter
{
public:
    // format: a libsndfile major format ORed with its subtype (SF_FORMAT_WAV | SF_FORMAT_PCM_24).
    SampleFileWriter(int format, int channels, int sampleRate = 44100);

    // Interleaved frames as left-justified 32-bit integers (a 16-bit sample s is s << 16).
    SampleFileWriter& intFrames(std::vector<int32_t> interleaved);
    // Interleaved float frames, written as they stand (no clipping).
    SampleFileWriter& floatFrames(std::vector<float> interleaved);
    SampleFileWriter& instrument(int baseNote, int detune, std::vector<SampleFileLoop> loops);

    // Whether this libsndfile writes the format at all.
    bool canWrite() const;
    bool writeFile(const std::filesystem::path& path) const;
    // The whole file as bytes; empty when libsndfile refuses.
    std::string writeImage() const;

private:
    struct Instrument
    {
        int baseNote;
        int detune;
        std::vector<SampleFileLoop> loops;
    };

    bool writeTo(void* handle) const;

    int format;
    int channels;
    int sampleRate;
    std::vector<int32_t> ints;
    std::vector<float> floats;
    std::optional<Instrument> instrumentChunk;
};

// A 16-bit sample as libsndfile hands integers out.
constexpr int32_t leftJustified16(int16_t s) { return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint16_t>(s)) << 16); }
// A 24-bit sample (-8388608 to 8388607) left-justified.
constexpr int32_t leftJustified24(int32_t s) { return static_cast<int32_t>(static_cast<uint32_t>(s) << 8); }
