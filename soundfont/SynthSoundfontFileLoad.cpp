/*
 * Chooses a loader for a file by its lower-cased extension. .sfz files go to loadSfz by path, .dls
 * files are opened and passed with their native path to loadDls, and every other file is read as
 * SF2/SF3. loadFromMemory tells DLS from SF2 by the RIFF header alone.
 */
#include <cstring>
#include <new>

#include "soundfont/FileExtension.h"
#include "soundfont/SynthSoundfontFile.h"

std::unique_ptr<SynthSoundfontFile> SynthSoundfontFile::loadFromFile(const std::filesystem::path& path,
                                                                     std::string& error, int defaultModulatorSet)
{
    try
    {
        const std::string extension = lowerCaseExtension(path);
        if (extension == ".sfz")
            return loadSfz(path, error, defaultModulatorSet);
        Sf2Reader::FileSource source(path);
        if (!source.isOpen())
        {
            error = "cannot open the file";
            return nullptr;
        }
        // Linux paths are '/'-separated already, and a backslash belongs to a file name.
        if (extension == ".dls")
            return loadDls(source, path.native(), error);
        return loadSf2(source, error);
    }
    catch (const std::bad_alloc&)
    {
        error = "not enough memory";
        return nullptr;
    }
}

std::unique_ptr<SynthSoundfontFile> SynthSoundfontFile::loadFromMemory(const char* data, size_t size, std::string& error)
{
    Sf2Reader::MemorySource source(data, size);
    // The size check comes first so both four-byte comparisons stay inside the data. Bytes 0-3
    // must be RIFF and bytes 8-11 the DLS form type.
    if (source.size() >= 12 && std::memcmp(data, "RIFF", 4) == 0 && std::memcmp(data + 8, "DLS ", 4) == 0)
        return loadDls(source, std::string(), error);
    return loadSf2(source, error);
}
