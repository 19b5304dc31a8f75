/*
 * Checks how the loading entry points pick a reader for each input. lowerCaseExtension takes the
 * extension from a name. loadFromFile sends the file to the SF2, DLS or SFZ reader according to
 * that extension. loadFromMemory reads bytes as DLS only when they carry the DLS signature.
 * Fixtures are built in memory by the writer helpers and written into a fresh temporary folder for
 * each test, so each result depends only on the bytes and the name. Errors come back through the
 * string out-parameter, and the tests compare its exact text.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "soundfont/FileExtension.h"
#include "soundfont/SynthSoundfontFile.h"
#include "tests/support/DlsWriter.h"
#include "tests/support/Sf2Writer.h"
#include "tests/support/TestPaths.h"
#include "tests/support/TextFiles.h"

namespace
{
std::string sf2Bytes()
{
    // A minimal SF2 holding one preset, which the load checks below count through presetCount() ==
    // 1.
    return Sf2Writer::minimal().build();
}

std::string dlsBytes()
{
    // A DLS with one instrument whose single region links wave 0, plus one 16-bit PCM wave of
    // three samples: just enough to give exactly one preset.
    return dls::file(dls::lins({dls::instrument(dls::insh(0, 4) + riff::list("lrgn", dls::region(dls::wlnk(0))))})
                     + dls::wvpl({dls::pcmWave(1, 16, {1, 2, 3})}));
}

std::filesystem::path writeBytes(const std::filesystem::path& file, const std::string& bytes)
{
    // The temporary stream is flushed and closed at the end of this full expression, so the file
    // is complete on disk before its path is returned and opened.
    std::ofstream(file, std::ios::binary) << bytes;
    return file;
}

TEST(LoadingEntryPoints, ExtensionLowersOnlyAsciiLetters)
{
    // Only ASCII letters are lowered, so multibyte letters and bytes that are not UTF-8 pass
    // unchanged. A dot in a folder name, or a dot that starts the last component, gives no
    // extension.
    const std::pair<const char*, const char*> cases[] = {
        {"a.SFZ", ".sfz"},          {"a.Sf3", ".sf3"},       {"folder.dls/none", ""}, {".hidden", ""},
        {"a.tar.GZ", ".gz"},        {"a.\xC3\x80X", ".\xC3\x80x"}, // U+00C0 stays capital
        {"\xFF.\xFE" "DLS", ".\xFE" "dls"},                          // not UTF-8: kept byte for byte
    };
    for (const auto& [name, extension] : cases)
        EXPECT_EQ(lowerCaseExtension(name), extension) << name;
}

TEST(LoadingEntryPoints, FilesAreReadByTheirExtension)
{
    const auto folder = testpaths::freshTempFolder("LoadingEntryPointsExtensions");
    struct Case
    {
        const char* name;
        std::string bytes;
        const char* error; // nullptr: loads; empty: any SF2 reader text
    };
    // Any extension other than .dls, including none or an unknown one, goes to the SF2 reader. A
    // .dls name in any letter case goes to the DLS reader. SF2 bytes named .dls therefore fail
    // with the DLS text, and DLS bytes named .sf2 fail with some other, SF2 reader, text.
    const Case cases[] = {
        {"bank.sf2", sf2Bytes(), nullptr},
        {"bank.Sf3", sf2Bytes(), nullptr},
        {"bank", sf2Bytes(), nullptr},
        {"bank.dat", sf2Bytes(), nullptr},
        {"sf2.dls", sf2Bytes(), "this is not a DLS file"},
        {"bank.DLS", dlsBytes(), nullptr},
        {"dls.sf2", dlsBytes(), ""},
        {"\xFF\xFE.dls", dlsBytes(), nullptr}, // a name that is not UTF-8
    };
    for (const Case& c : cases)
    {
        std::string error;
        const auto model = SynthSoundfontFile::loadFromFile(writeBytes(folder / c.name, c.bytes), error, 1);
        if (!c.error)
            EXPECT_TRUE(model && model->presetCount() == 1) << c.name << ": " << error;
        else
        {
            EXPECT_FALSE(model) << c.name;
            if (*c.error)
                EXPECT_EQ(error, c.error) << c.name;
            else
                EXPECT_NE(error, "this is not a DLS file");
        }
    }
    std::string error;
    // The last file written in the loop has a name that is not UTF-8. Loading it again shows that
    // a DLS with no name of its own takes its INAM from the file name.
    const auto named = SynthSoundfontFile::loadFromFile(folder / "\xFF\xFE.dls", error, 1);
    ASSERT_TRUE(named);
    EXPECT_EQ(named->getInfo("INAM"), "\xC3\xBF\xC3\xBE"); // the name read as Latin-1
}

TEST(LoadingEntryPoints, SfzGoesToItsImporterWhateverTheCase)
{
    const auto folder = testpaths::freshTempFolder("LoadingEntryPointsSfz");
    std::string error;
    const std::string region = "<region> sample=missing.wav\n";
    // The letter case of the extension does not matter. The SFZ importer loads this file even
    // though the region's sample file does not exist.
    EXPECT_TRUE(SynthSoundfontFile::loadFromFile(testfiles::writeTextFile(folder / "Organ.SFZ", region), error, 1))
        << error;
    // A name that is not UTF-8 may fail, but cleanly.
    const auto odd = testfiles::writeTextFile(folder / "\xFF.sfz", region);
    EXPECT_NO_THROW(SynthSoundfontFile::loadFromFile(odd, error, 1));
    // Only the SFZ path puts the file name in its open error. The SF2 and DLS paths, an
    // extensionless name and a folder all give the bare text.
    const std::string missing = (folder / "missing.Sfz").string();
    EXPECT_FALSE(SynthSoundfontFile::loadFromFile(missing, error, 1));
    EXPECT_EQ(error, "cannot open the file " + missing);
    for (const char* name : {"missing.sf2", "missing.dls", "missing"})
    {
        error.clear();
        EXPECT_FALSE(SynthSoundfontFile::loadFromFile(folder / name, error, 1));
        EXPECT_EQ(error, "cannot open the file") << name;
    }
    EXPECT_FALSE(SynthSoundfontFile::loadFromFile(folder, error, 1)); // a folder
    EXPECT_EQ(error, "cannot open the file");
}

TEST(LoadingEntryPoints, MemoryIsDlsOnlyWithItsSignature)
{
    struct Case
    {
        const char* what;
        std::string bytes;
        const char* error; // nullptr: loads
        bool isDls = true;
    };
    const std::string dls = dlsBytes();
    // The RIFF size word at bytes 4..7 is overwritten with all ones. The load still succeeds, so
    // the memory path does not require this size to match the block.
    std::string anySize = dls;
    anySize.replace(4, 4, "\xFF\xFF\xFF\xFF");
    // Eleven bytes are one short of the 12-byte RIFF header with its form type and fail, while
    // twelve load. A RIFF of another form type and plain SFZ text both end as invalid header.
    const Case cases[] = {
        {"DLS", dls, nullptr},
        {"DLS with any size word", anySize, nullptr},
        {"SF2", sf2Bytes(), nullptr, false},
        {"11 bytes of a DLS header", dls.substr(0, 11), "invalid header"},
        {"just the DLS header", dls.substr(0, 12), nullptr},
        {"RIFF WAVE", riff::riff("WAVE", ""), "invalid header"},
        {"SFZ text", "<region> sample=a.wav", "invalid header"},
    };
    for (const Case& c : cases)
    {
        std::string error;
        const auto model = SynthSoundfontFile::loadFromMemory(c.bytes.data(), c.bytes.size(), error);
        if (c.error)
        {
            EXPECT_FALSE(model) << c.what;
            EXPECT_EQ(error, c.error) << c.what;
        }
        else
        {
            ASSERT_TRUE(model) << c.what << ": " << error;
            if (c.isDls)
                EXPECT_EQ(model->getInfo("INAM"), "") << c.what; // no path to name it
        }
    }
    std::string error;
    // A null pointer with a nonzero size counts as no data and fails like a short header.
    EXPECT_FALSE(SynthSoundfontFile::loadFromMemory(nullptr, 100, error));
    EXPECT_EQ(error, "invalid header");
}
} // namespace
