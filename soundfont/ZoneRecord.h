#pragma once

#include <cstdint>
#include <vector>

#include "soundfont/SynthReadInterfaces.h"

// One zone as a loader collects it, before it becomes a SynthSoundfontFile::Zone.
struct ZoneRecord
{
    uint8_t flags[kGeneratorCount] = {}; // 1 when generator g is set
    AttributeValue values[kGeneratorCount];
    std::vector<SynthModulator> modulators;

    void setGenerator(int generator, AttributeValue value)
    {
        flags[generator] = 1;
        values[generator] = value;
    }
    void clearGenerator(int generator) { flags[generator] = 0; }
};
