/*
 * Tests how a region's sample opcode becomes samples in a SynthSoundfontFile::Builder.
 * SfzSampleFinder resolves the sample text to a file below the folder, matching letter case folder
 * by folder. SfzRegion::addSample adds one builder sample per channel and returns their indices,
 * or reuses the samples of a file already added. The fixture keeps one builder for a whole test,
 * so each call sees the samples added by earlier ones. Further tests cover findSampleFile's
 * matching order, makeSampleName's fitting within 20 units, and applySampleLoop, which rewrites
 * end and loop opcodes against the file's own loop.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "soundfont/SoundFile.h"
#include "soundfont/SynthSoundfontFileBuilder.h"
#include "soundfont/TextFunctions.h"
#include "soundfont/sfz/SfzRegion.h"
#include "soundfont/sfz/SfzSampleFiles.h"
#include "tests/support/SfzFixture.h"
#include "tests/support/TestPaths.h"
#include "tests/support/TextFiles.h"

namespace
{
class SfzSampleResolutionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        folder = testpaths::freshTempFolder(std::string("SfzSampleResolution-") + info->name())
                     .string();
    }

    SfzRegion regionWithSample(const std::string& text)
    {
        SfzRegion region;
        // The opcode is parsed without options, so no default path is added to the text.
        region.opcodes.push_back(parseSfzOpcode("sample", text, nullptr));
        return region;
    }

    std::vector<int> addSample(const std::string& text)
    {
        ElementId id;
        // Each call builds its own finder, but the builder lives on in the fixture; id is an
        // out-parameter that these tests do not read.
        SfzSampleFinder finder(folder);
        return regionWithSample(text).addSample(builder, id, finder);
    }

    // "name|link|type|channel|length|path below the folder" of one builder sample.
    std::string describeSample(int index)
    {
        const ElementId id{ElementKind::sample, index};
        std::string path = builder.getText(id, BuilderAttribute::samplePath);
        // The builder keeps the full path; the folder prefix is cut off so that expectations stay
        // the same whichever temporary folder is used.
        if (path.starts_with(folder + "/"))
            path.erase(0, folder.size() + 1);
        return builder.getText(id, BuilderAttribute::name) + "|"
             + std::to_string(builder.get(id, BuilderAttribute::sampleLink).asUnsigned32()) + "|"
             + std::to_string(builder.get(id, BuilderAttribute::sampleType).asUnsigned32()) + "|"
             + std::to_string(builder.get(id, BuilderAttribute::sampleChannel).asUnsigned32()) + "|"
             + std::to_string(builder.get(id, BuilderAttribute::sampleLength).asUnsigned32()) + "|"
             + path;
    }

    std::vector<std::string> describeSamples(const std::vector<int>& indices)
    {
        std::vector<std::string> out;
        for (const int index : indices)
            out.push_back(describeSample(index));
        return out;
    }

    std::string folder;
    SynthSoundfontFile::Builder builder;
};

using Names = std::vector<std::string>;
} // namespace

TEST_F(SfzSampleResolutionTest, OneSamplePerChannelNamedLinkedAndShared)
{
    sfzfixture::writeSample(folder + "/mono.wav", {.frames = 10});
    sfzfixture::writeSample(folder + "/Strings/Violin.wav", {.channels = 2, .frames = 20});
    sfzfixture::writeSample(folder + "/Other/Violin.wav", {.channels = 2, .frames = 30});
    sfzfixture::writeSample(folder + "/quad.flac.wav", {.channels = 4, .frames = 40});

    // A mono file gives one sample of type 1 with no link. For stereo, the left sample gets type 4
    // and link 2 and the right gets type 2 and link 1, each link pointing at the other's index.
    EXPECT_EQ(describeSamples(addSample("mono.wav")), (Names{"mono|0|1|0|10|mono.wav"}));
    EXPECT_EQ(describeSamples(addSample("Strings/Violin.wav")),
              (Names{"ViolinL|2|4|0|20|Strings/Violin.wav", "ViolinR|1|2|1|20|Strings/Violin.wav"}));
    // Same base name, other file: the pair is numbered, checked as a pair.
    EXPECT_EQ(describeSamples(addSample("Other/Violin.wav")),
              (Names{"ViolinL-1|4|4|0|30|Other/Violin.wav", "ViolinR-1|3|2|1|30|Other/Violin.wav"}));
    // More than two channels gives unlinked type-1 samples, one per channel. Only the last
    // extension is cut from the name, leaving "quad.flac".
    EXPECT_EQ(describeSamples(addSample("quad.flac.wav")),
              (Names{"quad.flac|0|1|0|40|quad.flac.wav", "quad.flac|0|1|1|40|quad.flac.wav",
                     "quad.flac|0|1|2|40|quad.flac.wav", "quad.flac|0|1|3|40|quad.flac.wav"}));

    // A second region naming a file already brought in shares its samples, also when its
    // text reaches the same path through another letter case.
    EXPECT_EQ(addSample("Strings/Violin.wav"), (std::vector<int>{1, 2}));
    EXPECT_EQ(addSample("STRINGS/violin.WAV"), (std::vector<int>{1, 2}));
    // 1 + 2 + 2 + 4 samples; the two repeated paths added none.
    EXPECT_EQ(builder.listIndices(ElementId{ElementKind::sample}).size(), 9u);

    // A taken name is judged without regard to letter case.
    sfzfixture::writeSample(folder + "/MONO.wav");
    EXPECT_EQ(describeSamples(addSample("MONO.wav")), (Names{"MONO-1|0|1|0|100|MONO.wav"}));
}

TEST_F(SfzSampleResolutionTest, FileDetailsBecomeSampleHeaderValues)
{
    const sfzfixture::SampleSpec spec{.frames = 200, .sampleRate = 22050, .hasInstrument = true,
                                      .baseNote = 45, .detune = 7, .loops = {{20, 150}, {5, 9}}};
    sfzfixture::writeSample(folder + "/looped.wav", spec);
    SampleFileInfo info;
    ASSERT_TRUE(readSampleFileInfo(folder + "/looped.wav", info));
    ASSERT_EQ(info.loops.size(), 2u);

    const auto indices = addSample("looped.wav");
    ASSERT_EQ(indices.size(), 1u);
    const ElementId id{ElementKind::sample, indices[0]};
    EXPECT_EQ(builder.get(id, BuilderAttribute::sampleRate).asUnsigned32(), 22050u);
    EXPECT_EQ(builder.get(id, BuilderAttribute::rootKey).asUnsigned32(), 45u);
    // The correction is kept as a signed byte with the opposite sign to the detune: 7 becomes -7.
    EXPECT_EQ(static_cast<int8_t>(builder.get(id, BuilderAttribute::pitchCorrection).bytes[0]), -7);
    EXPECT_EQ(builder.get(id, BuilderAttribute::loopStart).asUnsigned32(), info.loops[0].start);
    EXPECT_EQ(builder.get(id, BuilderAttribute::loopEnd).asUnsigned32(), info.loops[0].end);
    EXPECT_EQ(builder.get(id, BuilderAttribute::dlsWaveOffset).asUnsigned32(), 0u);

    // Without an instrument chunk: key 60, no correction, loop 0 to 0.
    sfzfixture::writeSample(folder + "/plain.wav");
    const ElementId plain{ElementKind::sample, addSample("plain.wav").at(0)};
    EXPECT_EQ(builder.get(plain, BuilderAttribute::rootKey).asUnsigned32(), 60u);
    EXPECT_EQ(builder.get(plain, BuilderAttribute::pitchCorrection).asUnsigned32(), 0u);
    EXPECT_EQ(builder.get(plain, BuilderAttribute::loopEnd).asUnsigned32(), 0u);
}

TEST_F(SfzSampleResolutionTest, WhatFindsNoUsableFileGivesNoSample)
{
    sfzfixture::writeSample(folder + "/Sub/a.wav");
    testfiles::writeTextFile(folder + "/notes.txt", "not audio");
    // A missing file, a folder, text that is not audio, a path with "..", a path through a file
    // and a name that is not UTF-8 each find nothing usable.
    const char* texts[] = {"missing.wav", "Sub", "notes.txt", "sub/../sub/a.wav", "Sub/a.wav/x",
                           "\xFF.wav"};
    for (const char* text : texts)
        EXPECT_TRUE(addSample(text).empty()) << text;
    ElementId id;
    SfzSampleFinder finder(folder);
    // A region without a sample opcode adds nothing either, and the check after it confirms that
    // no case left a sample in the builder.
    EXPECT_TRUE(SfzRegion{}.addSample(builder, id, finder).empty());
    EXPECT_TRUE(builder.listIndices(ElementId{ElementKind::sample}).empty());
}

TEST_F(SfzSampleResolutionTest, LetterCaseIsIgnoredFolderByFolder)
{
    // The three paths differ only in letter case at each level, so one lookup that ignores case
    // matches all of them.
    sfzfixture::writeSample(folder + "/Drums/Kick/KICK 1.wav");
    sfzfixture::writeSample(folder + "/Drums/kick/kick 1.wav");
    sfzfixture::writeSample(folder + "/drums/Kick/Kick 1.WAV");

    // Every match, sorted by byte order at each level.
    EXPECT_EQ(findSampleFile(folder, {"DRUMS", "KICK", "kick 1.wav"}),
              (Names{folder + "/Drums/Kick/KICK 1.wav", folder + "/Drums/kick/kick 1.wav",
                     folder + "/drums/Kick/Kick 1.WAV"}));
    // No parts returns the start folder itself; a start folder that does not exist returns
    // nothing.
    EXPECT_EQ(findSampleFile(folder, {}), (Names{folder}));
    EXPECT_TRUE(findSampleFile(folder + "/none", {"x"}).empty());

    // The exact path wins; otherwise the first match, as the disk names it.
    SfzSampleFinder finder(folder);
    EXPECT_EQ(finder.resolve("drums/Kick/Kick 1.WAV"), folder + "/drums/Kick/Kick 1.WAV");
    // No exact match exists here, so the first sorted match is taken, and uppercase sorts before
    // lowercase by byte.
    EXPECT_EQ(finder.resolve("drums/kick/kick 1.wav"), folder + "/Drums/Kick/KICK 1.wav");
    const auto indices = addSample("DRUMS/KICK/kick 1.wav");
    ASSERT_EQ(indices.size(), 1u);
    // The sample is named after the file as it is on disk, without its extension: "KICK 1".
    EXPECT_EQ(describeSample(indices[0]), "KICK 1|0|1|0|100|Drums/Kick/KICK 1.wav");

    // A symbolic link is not followed by the walk.
    std::filesystem::create_directory_symlink(folder + "/Drums", folder + "/Linked");
    EXPECT_TRUE(findSampleFile(folder, {"linked", "kick", "kick 1.wav"}).empty());
    // resolve still succeeds through the link, because the exact path is tried first and exists.
    EXPECT_TRUE(SfzSampleFinder(folder).resolve("Linked/Kick/KICK 1.wav").has_value());
}

TEST_F(SfzSampleResolutionTest, SampleNamesFitTwentyUnits)
{
    const struct
    {
        // The suffix and then "-number" go at the end; 0 adds no number, three digits drop it, and
        // the name is cut to fit. Example: "R" and 12 give "R-12", four units, so 16 are left:
        // "Grand Piano Velo".
        std::string name;
        int number;
        std::string suffix, expected;
    } cases[] = {
        {"Violin", 0, "L", "ViolinL"},
        {"Violin", 1, "R", "ViolinR-1"},
        {"Violin", 99, "", "Violin-99"},
        {"Violin", 100, "L", "ViolinL"}, // three digits: no number
        {"Grand Piano Velocity 127", 0, "L", "Grand Piano VelocitL"},
        {"Grand Piano Velocity 127", 12, "R", "Grand Piano VeloR-12"},
        {"\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9"
         "\xF0\x9F\x8E\xB9\xF0\x9F\x8E\xB9\xF0\x9F\x8E\xB9\xF0\x9F\x8E\xB9\xF0\x9F\x8E\xB9",
         5, "L",
         // 17 units are left for the name: ten one-unit characters and three two-unit ones.
         "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9"
         "\xF0\x9F\x8E\xB9\xF0\x9F\x8E\xB9\xF0\x9F\x8E\xB9L-5"},
        {"abc", 3, "twenty-one characters", "abc"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(makeSampleName(c.name, 20, c.number, c.suffix), c.expected)
            << c.name << " " << c.number;
}

TEST_F(SfzSampleResolutionTest, AfterHundredCollisionsTheTakenNameIsUsed)
{
    // 101 folders each hold an x.wav: the names run x, x-1 ... x-99, and the 101st falls back to
    // the taken "x" because a number needs three digits.
    for (int i = 0; i <= 100; ++i)
    {
        const std::string sub = "f" + std::to_string(i);
        sfzfixture::writeSample(folder + "/" + sub + "/x.wav", {.frames = 2});
        addSample(sub + "/x.wav");
    }
    const auto samples = builder.listIndices(ElementId{ElementKind::sample});
    ASSERT_EQ(samples.size(), 101u);
    EXPECT_EQ(builder.getText(ElementId{ElementKind::sample, 99}, BuilderAttribute::name), "x-99");
    EXPECT_EQ(builder.getText(ElementId{ElementKind::sample, 100}, BuilderAttribute::name), "x");
}

TEST_F(SfzSampleResolutionTest, EndAndLoopOpcodesBecomeOffsetsFromTheFileLoop)
{
    using namespace SfzOpcodeId;
    // The file loop is given as start, end and length. end=1000 is stored as 1001, so its offset
    // is 1001-44100=-43099. Loop 50 to 1200: loop_start 100 becomes 50, loop_end 999 becomes
    // 1000-1200=-200, and loop_continuous is added.
    const struct
    {
        std::string opcodes;
        uint32_t loopStart, loopEnd, length;
        std::string expected;
    } cases[] = {
        {"end=1000", 0, 0, 44100, " 16=-43099"},
        {"loop_start=100 loop_end=999 end=0", 50, 1200, 2000, " 17=50 18=-200 16=-1999 19\"loop_continuous\""},
        {"loop_mode=no_loop", 50, 1200, 2000, " 19\"no_loop\""},
        {"", 0, 1, 100, ""}, // a loop of 0 to 1 is no loop
        {"", 7, 7, 100, ""},
        {"trigger=release loop_mode=loop_sustain loop_mode=no_loop", 0, 0, 10,
         " 20\"release\" 19\"one_shot\""},
        {"trigger=release_key", 5, 10, 20, " 20\"release_key\" 19\"one_shot\""},
        {"trigger=releas", 5, 10, 20, " 20\"releas\" 19\"loop_continuous\""},
        // Lengths near 2^32 neither wrap nor overflow.
        {"end=1 loop_end=2147483647", 0, UINT32_MAX, UINT32_MAX,
         " 16=-2147483648 18=-2147483648 19\"loop_continuous\""},
        {"offset=5 end=-2147483647", 0, 0, 2147483647, " 15=5 16=-2147483648"},
    };
    for (const auto& c : cases)
    {
        SfzRegion region;
        // Each blank-separated token is split at its first "=", so the empty case gives a region
        // with no opcodes.
        for (const std::string& token : splitText(c.opcodes, " ", false))
        {
            const size_t equals = token.find('=');
            region.opcodes.push_back(
                parseSfzOpcode(token.substr(0, equals), token.substr(equals + 1), nullptr));
        }
        region.applySampleLoop(c.loopStart, c.loopEnd, c.length);
        EXPECT_EQ(sfzfixture::describeOpcodes(region.opcodes), c.expected) << c.opcodes;
    }
}
