/*
 * Loads SF2 soundfonts from a path or from a byte buffer through SynthSoundfontFile::loadSf2,
 * which reports problems through its error string.
 */
#include "tests/support/LoadedSoundfont.h"

#include <gtest/gtest.h>

std::shared_ptr<SynthSoundfontFile> loadSf2File(const std::filesystem::path& path)
{
    Sf2Reader::FileSource source(path);
    std::string error;
    std::shared_ptr<SynthSoundfontFile> model = SynthSoundfontFile::loadSf2(source, error);
    // EXPECT rather than ASSERT lets the test go on and receive the null model, with the error
    // printed.
    EXPECT_TRUE(model) << path << ": " << error;
    return model;
}

std::shared_ptr<SynthSoundfontFile> loadSf2Bytes(const std::string& bytes)
{
    Sf2Reader::MemorySource source(bytes.data(), bytes.size());
    std::string error;
    std::shared_ptr<SynthSoundfontFile> model = SynthSoundfontFile::loadSf2(source, error);
    EXPECT_TRUE(model) << error;
    return model;
}
