/*
 * Runs outside programs through the shell and parses what they print, so tests can compare their
 * results with FluidSynth's. run captures a command's standard output, shellQuote makes a path
 * into a single shell word, and fluidSynthPresets combines both to list a soundfont's presets.
 */
#include "tests/support/ExternalTools.h"

#include <cstdio>
#include <regex>
#include <sstream>
#include <sys/wait.h>

namespace externaltools
{
// Wraps the text in single quotes and turns each embedded quote into '\'' so the quoting ends,
// escapes the quote and reopens: it's becomes 'it'\''s'.
std::string shellQuote(const std::string& text)
{
    std::string quoted = "'";
    for (char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// Reads the whole output in 4096-byte pieces before pclose; status is -1 when popen fails or the
// child did not exit normally.
std::string run(const std::string& command, int& status)
{
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
    {
        status = -1;
        return output;
    }
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        output.append(buffer, n);
    const int raw = pclose(pipe);
    status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return output;
}

std::vector<PresetLine> fluidSynthPresets(const std::string& soundfontPath)
{
    // No audio output is wanted; the file driver writing to /dev/null keeps FluidSynth quiet.
    int status = 0;
    const std::string output = run("echo 'inst 1' | fluidsynth -n -q -a file -o audio.file.name=/dev/null "
                                       + shellQuote(soundfontPath) + " 2>/dev/null",
                                   status);
    std::vector<PresetLine> presets;
    // A line like "000-001 Piano" gives {0, 1, "Piano"}; every other line of FluidSynth's output
    // is skipped.
    const std::regex line(R"(^(\d{3})-(\d{3}) (.*)$)");
    std::istringstream lines(output);
    std::string text;
    while (std::getline(lines, text))
    {
        std::smatch match;
        if (std::regex_match(text, match, line))
            presets.push_back({std::stoi(match[1]), std::stoi(match[2]), match[3]});
    }
    return presets;
}
} // namespace externaltools
