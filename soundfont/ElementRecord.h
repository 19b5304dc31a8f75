#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "soundfont/ZoneRecord.h"

// One instrument or preset as a loader collects it. Instruments leave the preset fields 0.
struct ElementRecord
{
    std::string name; // UTF-8
    uint16_t presetNumber = 0;
    uint16_t bank = 0;
    // Preset header values of the file, not used after loading.
    uint32_t library = 0;
    uint32_t genre = 0;
    uint32_t morphology = 0;
    ZoneRecord globalZone;
    std::vector<ZoneRecord> zones; // in file order
};
