#pragma once

#include "soundfont/SynthSoundfontFile.h"

#include <filesystem>
#include <memory>
#include <string>

// Soundfonts loaded by the SF2 loader, shared the way the plug-in's engine holds them.
// A failed load is reported as a test failure and gives null.
std::shared_ptr<SynthSoundfontFile> loadSf2File(const std::filesystem::path& path);
std::shared_ptr<SynthSoundfontFile> loadSf2Bytes(const std::string& bytes);
