#pragma once

#include <string>
#include <vector>

// The command line of the offline renderer.
struct RenderOptions
{
    std::string soundfontPath;
    std::string midiPath;
    std::string outputPath;
    int rate = 48000;
    int polyphony = 1024;
    double gainDb = 0.0;
    bool effects = true;
    int blockFrames = 512;
};

struct RenderOptionsResult
{
    RenderOptions options;
    std::string error; // empty when the arguments were valid

    bool ok() const { return error.empty(); }
};

// Parses the arguments after the program name. Numbers must be complete and in range.
RenderOptionsResult parseRenderOptions(const std::vector<std::string>& arguments);

extern const char* const renderUsage;
