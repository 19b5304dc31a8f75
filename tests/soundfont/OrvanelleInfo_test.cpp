/*
 * Runs the info command-line tool, built only when its path is defined at compile time, on
 * generated SF2 fixtures and on a real soundfont. The tests compare its whole printed output and
 * its exit status. runInfo merges stderr into stdout, so error lines are checked as part of the
 * output. Each fixture is written into its own fresh folder, and its path is shell-quoted before
 * it joins the command line.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "tests/support/ExternalTools.h"
#include "tests/support/Sf2Writer.h"
#include "tests/support/TestPaths.h"

namespace
{
#ifdef ORVANELLE_INFO_TOOL
std::string runInfo(const std::string& arguments, int& status)
{
    return externaltools::run(std::string(ORVANELLE_INFO_TOOL) + " " + arguments + " 2>&1", status);
}

std::string writeFixture(const std::string& test, Sf2Writer& writer)
{
    const auto path = testpaths::freshTempFolder("OrvanelleInfo_" + test) / "fixture.sf2";
    std::ofstream(path, std::ios::binary) << writer.build();
    return externaltools::shellQuote(path.string());
}

Sf2Writer fixtureWithFourPresets()
{
    Sf2Writer writer = Sf2Writer::minimal();
    // INAM holds a newline, so the test sees it printed as a backslash and n. The info lines come
    // out sorted by id, ICOP before INAM, whatever their order in the file.
    writer.info = {{"INAM", Sf2Writer::zstr("Two\nlines")}, {"ICOP", Sf2Writer::zstr("Nobody")}};
    writer.samples[0].data = {1, -2};
    writer.presets.clear();
    // The presets are written out of order. The tool prints them sorted by bank and then program,
    // each formatted as a three-digit bank:program pair.
    const std::pair<std::pair<int, int>, const char*> presets[] = {
        {{128, 0}, "Drums"}, {{0, 12}, "Marimba"}, {{1, 0}, "Variation"}, {{0, 127}, "Last"}};
    for (const auto& [key, name] : presets)
    {
        Sf2Writer::Element preset;
        preset.name = name;
        preset.bank = static_cast<uint16_t>(key.first);
        preset.preset = static_cast<uint16_t>(key.second);
        preset.bags.push_back({{{41, 0}}, {}});
        writer.presets.push_back(preset);
    }
    return writer;
}

TEST(OrvanelleInfo, PrintsInfoTextsPresetsInKeyOrderAndSampleHashes)
{
    Sf2Writer writer = fixtureWithFourPresets();
    int status = -1;
    // --samples adds one tab-separated line per sample, ending in a hash of its data.
    EXPECT_EQ(runInfo("--samples " + writeFixture("plain", writer), status),
              "ICOP: Nobody\n"
              "INAM: Two\\nlines\n"
              "000:012 Marimba\n"
              "000:127 Last\n"
              "001:000 Variation\n"
              "128:000 Drums\n"
              "0\tSine\t44100\t2\t50\t150\t60\t0\t1\t0.000061\tab55b1774609b203\n");
    EXPECT_EQ(status, 0);

    // The 24-bit low bytes follow the 16-bit words in the hash.
    writer.samples[0].data24 = {0x10, 0x20};
    const std::string output = runInfo("--samples " + writeFixture("with24", writer), status);
    EXPECT_NE(output.find("0\tSine\t44100\t2\t50\t150\t60\t0\t1\t0.000057\tc3316d48349a946b\n"), std::string::npos)
        << output;
    // Without --samples no sample line is printed, so no tab appears anywhere in the output.
    EXPECT_EQ(runInfo(writeFixture("without", writer), status).find("\t"), std::string::npos);
}

TEST(OrvanelleInfo, FilesThatDoNotLoadPrintTheirError)
{
    const auto folder = testpaths::freshTempFolder("OrvanelleInfo_errors");
    const auto corrupt = folder / "corrupt.sf2";
    std::ofstream(corrupt, std::ios::binary) << "RIFF";
    // Each failing path prints one error line and exits with status 1. A character device such as
    // /dev/zero gives the same open error as a missing file or a folder.
    const std::pair<std::string, std::string> cases[] = {
        {(folder / "missing.sf2").string(), "error: cannot open the file\n"},
        {folder.string(), "error: cannot open the file\n"},
        {"/dev/zero", "error: cannot open the file\n"},
        {corrupt.string(), "error: invalid header\n"},
    };
    for (const auto& [path, expected] : cases)
    {
        int status = -1;
        EXPECT_EQ(runInfo(externaltools::shellQuote(path), status), expected) << path;
        EXPECT_EQ(status, 1) << path;
    }
}

TEST(OrvanelleInfo, PresetLinesOfARealFileMatchFluidSynth)
{
    int status = -1;
    // From its first 000:000 line on, the tool's output must equal the external synthesizer's
    // preset list for the same file, formatted the same way.
    const std::string output = runInfo(testpaths::timGm6mb(), status);
    ASSERT_EQ(status, 0);
    std::string expected;
    char label[16];
    for (const auto& preset : externaltools::fluidSynthPresets(testpaths::timGm6mb()))
    {
        std::snprintf(label, sizeof label, "%03d:%03d ", preset.bank, preset.program);
        expected += label + preset.name + "\n";
    }
    ASSERT_FALSE(expected.empty());
    EXPECT_NE(output.find("000:012 Marimba\n"), std::string::npos);
    EXPECT_EQ(output.substr(output.find("000:000 ")), expected);
}
#endif
} // namespace
