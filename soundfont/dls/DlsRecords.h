#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "soundfont/dls/DlsConnection.h"

// Plain records of a DLS file as the reader finds them; nothing is converted yet.

// One entry of a chunk list.
struct DlsChunk
{
    std::string id;
    std::string listType; // "LIST" and "RIFF" only
    uint64_t offset = 0;  // the data, after the 8-byte header; a list's type stands here
    uint32_t size = 0;    // cut so that the data ends inside the walked range
};

// A "wsmp" chunk; the defaults are those of a record that no chunk filled.
struct DlsWaveSample
{
    bool present = false;
    uint16_t unityNote = 60;
    int16_t fineTune = 0;    // cents
    int32_t attenuation = 0; // 1/65536 centibel, negative attenuates
    bool hasLoop = false;    // the first loop has a nonzero length
    uint32_t loopType = 0;
    uint32_t loopStart = 0;
    uint32_t loopLength = 0;
};

// One LIST "wave" of the wave pool.
struct DlsWave
{
    uint32_t listOffset = 0; // file offset of the LIST header
    uint32_t poolOffset = 0; // from the first byte after the "wvpl" type, as the pool table cues it
    std::string name;
    uint16_t formatTag = 0;
    uint16_t channels = 0;
    uint32_t sampleRate = 0;
    uint16_t bitsPerSample = 0;
    uint16_t blockAlign = 0;
    uint32_t dataSize = 0;
    bool hasFact = false;
    uint32_t factSamples = 0;
    DlsWaveSample waveSample;
    std::vector<int> sampleIds; // builder samples, one per channel, made by the import
    uint32_t frames = 0;
    // Chosen by the import for the wave's samples.
    uint32_t rootKey = 60;
    int32_t fineTune = 0;
    uint32_t loopStart = 0;
    uint32_t loopEnd = 0;
};

struct DlsRegion
{
    uint16_t keyLow = 0;
    uint16_t keyHigh = 127;
    uint16_t velocityLow = 0;
    uint16_t velocityHigh = 127;
    uint16_t keyGroup = 0;
    DlsWaveSample waveSample;
    bool hasWaveLink = false;
    uint16_t linkOptions = 0;
    uint16_t phaseGroup = 0;
    uint32_t channel = 1;
    uint32_t tableIndex = 0;
    bool hasArticulation = false;
    DlsConnectionList connections; // "art1" blocks, then "art2" blocks
};

struct DlsInstrument
{
    std::string name;
    uint32_t bank = 0;
    uint32_t program = 0;
    DlsConnectionList connections; // the instrument's own articulation
    std::vector<DlsRegion> regions;
};
