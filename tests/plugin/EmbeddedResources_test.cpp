/*
 * Checks the embedded resource lookup against a small fixture table and against the compiled-in
 * data. Lookups must match whole resource names only, and unknown names must give null and a size
 * of 0. Each translation resource must equal its file under ORVANELLE_SOURCE_DIR/resources and be
 * followed by a zero. The temperament table and logo blocks must equal their files, and the logo
 * must decode as a 128-pixel square.
 */
#include "plugin/EmbeddedResources.h"

#include <gtest/gtest.h>
#include <juce_graphics/juce_graphics.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>

namespace
{
std::string readSourceFile(const std::string& relative)
{
    // A missing file reads as an empty string, which the comparisons then reject.
    std::ifstream in(std::string(ORVANELLE_SOURCE_DIR) + "/" + relative, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Sizes leave out the array's terminating zero, so the fixture size counts only the XML text.
const char fixtureData[] = "<?xml version=\"1.0\"?><TS/>";

// "Aa" and "BB" have the same 31-multiplier hash, and so do the names built on them.
const EmbeddedResource fixture[] = {
    {"Aa_xml", "Aa.xml", fixtureData, static_cast<int>(sizeof fixtureData - 1)},
    {"fr_xml", "fr.xml", fixtureData, static_cast<int>(sizeof fixtureData - 1)},
};
} // namespace

TEST(EmbeddedResources, LookupMatchesWholeNamesOnly)
{
    struct Case
    {
        const char* name;
        const char* expectedFile; // null: not found
    };
    // BB_xml hashes like Aa_xml, so a lookup that stopped at the hash would return Aa.xml. Names
    // differing in case, truncated, empty or null must all miss.
    const Case cases[] = {
        {"fr_xml", "fr.xml"},
        {"Aa_xml", "Aa.xml"},
        {"BB_xml", nullptr}, // same hash as "Aa_xml"
        {"fr.xml", nullptr}, // a file name is no resource name
        {"FR_XML", nullptr},
        {"fr_xm", nullptr},
        {"", nullptr},
        {nullptr, nullptr},
    };
    for (const Case& c : cases)
    {
        const EmbeddedResource* found = findEmbeddedResource(fixture, c.name);
        const std::string label = c.name ? c.name : "(null)";
        if (c.expectedFile)
        {
            ASSERT_NE(found, nullptr) << label;
            EXPECT_STREQ(found->fileName, c.expectedFile) << label;
        }
        else
        {
            EXPECT_EQ(found, nullptr) << label;
        }
    }
}

TEST(EmbeddedResources, UnknownNamesGiveNullAndZeroSize)
{
    // temperaments_csv and logo_png are direct blocks, not table entries, and English has no
    // translation file, so all of these names miss.
    for (const char* name : {static_cast<const char*>(nullptr), "", "temperaments_csv", "logo_png", "en_xml"})
    {
        // size starts nonzero, so the check proves that a miss resets it to 0.
        int size = 1234;
        EXPECT_EQ(getEmbeddedResource(name, size), nullptr) << (name ? name : "(null)");
        EXPECT_EQ(size, 0);
        EXPECT_EQ(getEmbeddedResourceFileName(name), nullptr);
    }
}

TEST(EmbeddedResources, EveryTranslationFileIsCompiledInByItsName)
{
    const std::vector<const char*> names = getEmbeddedResourceNames();
    ASSERT_EQ(names.size(), 15u) << "one file per language besides English";
    EXPECT_STREQ(getEmbeddedResourceFileName("zh_xml"), "zh.xml");
    for (size_t i = 0; i < names.size(); ++i)
    {
        const std::string name = names[i];
        const char* fileName = getEmbeddedResourceFileName(name.c_str());
        ASSERT_NE(fileName, nullptr) << name;
        std::string expectedName = fileName;
        // A resource name is its file name with dots turned into underscores, so zh.xml becomes
        // zh_xml.
        std::replace(expectedName.begin(), expectedName.end(), '.', '_');
        EXPECT_EQ(name, expectedName);
        if (i > 0)
        {
            // File names must strictly increase, so the table is sorted and has no duplicates.
            EXPECT_LT(std::strcmp(getEmbeddedResourceFileName(names[i - 1]), fileName), 0)
                << "table order follows the file names";
        }

        int size = 0;
        const char* data = getEmbeddedResource(name.c_str(), size);
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(std::string(data, static_cast<size_t>(size)), readSourceFile(std::string("resources/") + fileName));
        // Reading one past size is allowed because each block is followed by a zero.
        EXPECT_EQ(data[size], '\0');
        EXPECT_EQ(std::string(data, 5), "<?xml");
    }
}

TEST(EmbeddedResources, DirectBlocksHoldTheFilesFollowedByAZero)
{
    struct Case
    {
        EmbeddedBlock block;
        const char* file;
    };
    for (const Case& c : {Case{getTemperamentsCsv(), "resources/temperaments.csv"},
                          Case{getLogoPng(), "resources/logo.png"}})
    {
        const std::string onDisk = readSourceFile(c.file);
        ASSERT_FALSE(onDisk.empty()) << c.file;
        ASSERT_NE(c.block.data, nullptr);
        EXPECT_EQ(std::string(c.block.data, static_cast<size_t>(c.block.size)), onDisk) << c.file;
        EXPECT_EQ(c.block.data[c.block.size], '\0') << c.file;
    }
}

TEST(EmbeddedResources, LogoDecodesAsA128PixelSquareWithAlpha)
{
    const EmbeddedBlock logo = getLogoPng();
    const juce::Image image = juce::ImageFileFormat::loadFrom(logo.data, static_cast<size_t>(logo.size));
    ASSERT_TRUE(image.isValid());
    EXPECT_EQ(image.getWidth(), 128);
    EXPECT_EQ(image.getHeight(), 128);
    EXPECT_TRUE(image.hasAlphaChannel());
    EXPECT_EQ(image.getPixelAt(0, 0).getAlpha(), 0) << "rounded corners are transparent";
    // The centre pixel at (64, 64) is fully opaque.
    EXPECT_EQ(image.getPixelAt(64, 64).getAlpha(), 255);
}
