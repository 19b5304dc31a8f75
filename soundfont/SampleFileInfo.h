#pragma once

#include <cstdint>
#include <vector>

// One loop of a sample file's instrument chunk, in frames.
struct SampleFileLoop
{
    uint32_t start = 0;
    uint32_t end = 0;

    bool operator==(const SampleFileLoop&) const = default;
};

// What a sample file tells about itself. Callers start from these values: a file
// without an instrument chunk leaves the base note, detune and loops as they were.
struct SampleFileInfo
{
    uint16_t channels = 0;
    int32_t sampleRate = 0;
    uint32_t frames = 0;
    bool hasInstrument = false;
    int32_t baseNote = 60;
    int32_t detune = 0;
    std::vector<SampleFileLoop> loops;
};
