#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "soundfont/SynthModulator.h"

// One instrument zone as the DLS import plans it, before its attenuation is made relative
// to the instrument's loudest zone.
struct DlsZone
{
    int sampleId = -1;
    std::map<int, int16_t> generators; // SF2 generator -> value
    double attenuation = 0.0;          // SF2 initialAttenuation units (centibels attenuated)
    std::vector<SynthModulator> modulators;

    // Splits a frame offset into the fine generator and, beyond 16 bits, the coarse one
    // (32768 frames a step). An offset of 0 sets nothing.
    void setAddressOffset(int fineGenerator, int coarseGenerator, int64_t offset);
};
