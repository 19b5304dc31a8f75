#pragma once

#include <vector>

#include "soundfont/SynthModulator.h"
#include "soundfont/sfz/SfzOpcode.h"

// The opcode list of one <region>, of a group's own level or of the <global> level.
struct SfzRegion
{
    // In the order read or added; readers wanting one value take the last of an id.
    std::vector<SfzOpcode> opcodes;
    // Empty after parsing; filled when the opcodes become generators.
    std::vector<SynthModulator> modulators;
};
