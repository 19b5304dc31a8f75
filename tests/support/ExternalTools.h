#pragma once

#include <string>
#include <utility>
#include <vector>

// The independent programs the cross-checks run.
namespace externaltools
{
// Runs a shell command and returns its standard output; exit status in status.
std::string run(const std::string& command, int& status);
// FluidSynth's preset list of a soundfont ("inst 1" in its shell): {bank, program, name} in
// its own order.
struct PresetLine
{
    int bank;
    int program;
    std::string name;
    bool operator==(const PresetLine&) const = default;
};
std::vector<PresetLine> fluidSynthPresets(const std::string& soundfontPath);
// Quotes a path for the shell.
std::string shellQuote(const std::string& text);
} // namespace externaltools
