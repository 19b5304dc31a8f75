#pragma once

#include <array>
#include <string>
#include <vector>

#include "soundfont/sfz/SfzOpcode.h"

// The last opcode of every id in one opcode list: what "the list has" and "the last value"
// mean for SFZ opcodes. Built in one pass, so a converter asking many times stays linear.
// Holds pointers into the list: valid while the list is not changed.
class SfzLastOpcodes
{
public:
    explicit SfzLastOpcodes(const std::vector<SfzOpcode>& list);

    bool holds(int id) const { return lastOpcode(id) != nullptr; }
    // Null when the list has none (or the id is not one the parser gives).
    const SfzOpcode* lastOpcode(int id) const;
    int lastInt(int id, int fallback = 0) const;
    double lastReal(int id, double fallback = 0.0) const;
    // Empty when the list has none.
    const std::string& getOpcodeText(int id) const;
    // A trigger of "release" or longer text beginning with it.
    bool triggersOnRelease() const;

private:
    std::array<const SfzOpcode*, SfzOpcodeId::count + 1> last{};
};
