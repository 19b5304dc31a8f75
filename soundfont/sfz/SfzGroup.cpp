#include "soundfont/sfz/SfzGroup.h"

void SfzGroup::addOpcode(const std::string& name, const std::string& value,
                         const SfzParseOptions* options)
{
    if (!regions.empty())
    {
        // A group_label here is no label: it stays an unknown opcode of the region.
        regions.back().opcodes.push_back(parseSfzOpcode(name, value, options));
        return;
    }
    if (name == "group_label")
        label = value;
    else
        opcodes.push_back(parseSfzOpcode(name, value, options));
}

void SfzGroup::addRegion() { regions.emplace_back(); }
