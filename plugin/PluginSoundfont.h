#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "soundfont/SynthSoundfontFile.h"

// One loaded soundfont, shared by every plug-in instance of the process that plays it.
// Made only by the two load functions, always owned by a shared pointer, and never
// changed afterwards, so any thread may read it.
class PluginSoundfont final : public std::enable_shared_from_this<PluginSoundfont>
{
public:
    // Loads the file at path through the process-wide cache: a file that an instance
    // already holds (same canonical path, size and last-write time) is shared, not read
    // again. Null with error set on failure.
    static std::shared_ptr<PluginSoundfont> load(const std::filesystem::path& path, std::string& error);
    // Loads SF2/SF3/DLS bytes (a host project's stored copy) through the cache, keeping a
    // copy of them for the next save. Null with error set on failure.
    static std::shared_ptr<PluginSoundfont> load(const char* data, size_t size, std::string& error);

    // The model, sharing this handle's ownership, as the engine and its slots hold it.
    std::shared_ptr<SynthSoundfontFile> shareModel();
    const SynthSoundfontFile& model() const { return *soundfontFile; }
    // The file's bytes for a handle loaded from memory; empty for one loaded from a path.
    const std::vector<char>& getBytes() const { return bytes; }

private:
    PluginSoundfont(std::unique_ptr<SynthSoundfontFile> model, std::vector<char> fileBytes);

    // Declared in this order so that the bytes go before the model.
    std::unique_ptr<SynthSoundfontFile> soundfontFile;
    std::vector<char> bytes;
};
