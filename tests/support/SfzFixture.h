#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "soundfont/SampleFileInfo.h"
#include "soundfont/sfz/SfzImporter.h"

// Helpers of the SFZ tests: a readable form of parsed opcode lists, and small sample files.
namespace sfzfixture
{
// Each opcode as " id", then "=int", "~real" and "\"text\"" for the fields that are set.
std::string describeOpcodes(const std::vector<SfzOpcode>& opcodes);

// One line per level: "global:", "group 'label':" and "  region:", each with its opcodes.
std::string describe(const SfzImporter& importer);

// A 16-bit WAV file of frames frames per channel, creating missing folders. Channel c of
// frame i holds (i + 1) * 16 + c, so every channel can be told apart. With hasInstrument
// the file carries an instrument chunk with the base note, detune and loops.
struct SampleSpec
{
    int channels = 1;
    int frames = 100;
    int sampleRate = 44100;
    bool hasInstrument = false;
    int baseNote = 60;
    int detune = 0;
    std::vector<SampleFileLoop> loops;
};
void writeSample(const std::filesystem::path& path, const SampleSpec& spec = {});
} // namespace sfzfixture
