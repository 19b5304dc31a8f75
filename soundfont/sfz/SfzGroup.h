#pragma once

#include <string>
#include <vector>

#include "soundfont/sfz/SfzOpcode.h"
#include "soundfont/sfz/SfzRegion.h"

// One <group>, or the implicit group a <region> before any <group> opens. Its own opcodes
// are those read before its first region.
struct SfzGroup : SfzRegion
{
    std::vector<SfzRegion> regions;
    std::string label; // group_label; names the instrument

    // name is lowered; options may be null.
    void addOpcode(const std::string& name, const std::string& value,
                   const SfzParseOptions* options);
    void addRegion();
};
