#pragma once

#include <functional>
#include <string>

// What the caller of an SFZ import chooses; copied into the importer when it starts.
struct SfzImportOptions
{
    // Built-in default-modulator set the instrument-level modulators are compared against.
    int defaultModulatorSet = 0;
    // Hooks for callers that take note values, unknown opcodes or unknown headers themselves.
    std::function<int(const std::string& value)> noteConverter;
    std::function<void(const std::string& name, const std::string& value)> unknownOpcodeHandler;
    std::function<void(const std::string& header)> unknownHeaderHandler;
    std::string defaultName = "untitled";     // preset name when the file name gives none
    std::string soundfontName = "Sfz import"; // when the import adds no soundfont element
};
