#include <gtest/gtest.h>

#include <string>

#include "soundfont/sfz/SfzImporter.h"
#include "tests/support/SfzFixture.h"
#include "tests/support/TestPaths.h"
#include "tests/support/TextFiles.h"

namespace
{
class SfzGroupPreparationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        folder = testpaths::freshTempFolder(std::string("SfzGroupPreparation-") + info->name())
                     .string();
        sfzfixture::writeSample(folder + "/a.wav");
        sfzfixture::writeSample(folder + "/Samples/Piano C4.wav");
    }

    // Parses the text, prepares every group and describes the result; "error" when the
    // text does not parse.
    std::string prepare(const std::string& text)
    {
        const std::string path = testfiles::writeTextFile(folder + "/top.sfz", text).string();
        if (!importer.parse(path, {}))
            return "error";
        SfzSampleFinder finder(parentFolder(path));
        drums = importer.prepareGroups(finder);
        importer.globalLevel.opcodes.clear(); // described apart from the groups
        return sfzfixture::describe(importer);
    }

    std::string folder;
    SfzImporter importer;
    bool drums = false;
};
} // namespace

// Ids: 1 sample, 7 lochan, 8 hichan, 12 tune, 15 offset, 19 loop_mode, 21 volume, 22 pan,
// 28 fil_type, 29 cutoff, 30 resonance, 31 fil_veltrack, 32 fil_keytrack, 33 fil_keycenter,
// 40 ampeg_decay, 44 ampeg_decaycc133, 46 amplfo_freq, 47 amplfo_depth, 49 pitcheg_attack,
// 51 pitcheg_decay, 53 pitcheg_release, 56 pitcheg_depth.
TEST_F(SfzGroupPreparationTest, OpcodesMoveBetweenLevels)
{
    const struct
    {
        std::string text, expected;
    } cases[] = {
        // A global sample reaches every region naming none; a missing file drops its region.
        {"<global> sample=a.wav <group> <region> key=60 <region> sample=missing.wav",
         "group:\n  region: 2=60 1\"a.wav\"\n"},
        // A group whose regions all go stays, empty.
        {"<group> sample=missing.wav <region> <region> <group> <region> sample=a.wav",
         "group:\ngroup:\n  region: 1\"a.wav\"\n"},
        // The first of two global volumes wins; a group's own value wins over the global.
        {"<global> volume=-3 volume=-6 tune=4 <group> <region> sample=a.wav <group> tune=9"
         " <region> sample=a.wav",
         "group: 21~-3 12=4\n  region: 1\"a.wav\"\ngroup: 12=9 21~-3\n  region: 1\"a.wav\"\n"},
        // Unknown opcodes share one id: only the first global one reaches a group holding none.
        {"<global> foo=1 bar=2 tune=4 tune=5 <group> <region> sample=a.wav <group> baz=3 <region> sample=a.wav",
         "group: 0 12=4\n  region: 1\"a.wav\"\ngroup: 0 12=4\n  region: 1\"a.wav\"\n"},
        // A region's own value wins over the group's, which no longer holds the opcode.
        {"<group> loop_mode=loop_continuous offset=10 pan=-30 sample=a.wav"
         " <region> loop_mode=one_shot <region>",
         "group:\n  region: 19\"one_shot\" 1\"a.wav\" 15=10 22~-30\n"
         "  region: 1\"a.wav\" 15=10 19\"loop_continuous\" 22~-30\n"},
        // Partial modulation sets are completed from the group, untouched ones stay empty.
        {"<group> sample=a.wav pitcheg_depth=1200 pitcheg_decay=0.5 pitcheg_release=2"
         " amplfo_depth=3.5 <region> pitcheg_attack=0.1 amplfo_freq=5 <region>",
         // amplfo_depth raises every volume to 3.5, which then all go down to 0.
         "group: 56=1200 51~0.5 53~2 47~3.5 21\n"
         "  region: 49~0.1 46~5 1\"a.wav\" 56=1200 51~0.5 53~2 47~3.5 21\n"
         "  region: 1\"a.wav\" 21\n"},
        // A key-scaled time goes down with its base time (0.001 s without one).
        {"<group> sample=a.wav ampeg_decaycc133=2 <region> <region> ampeg_decay=0.3",
         "group:\n  region: 1\"a.wav\" 44~2 40~0.001\n  region: 40~0.3 1\"a.wav\" 44~2\n"},
        {"<group> sample=a.wav ampeg_decaycc133=2 ampeg_decay=0.4 <region>",
         "group: 40~0.4\n  region: 1\"a.wav\" 44~2 40~0.4\n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(prepare(c.text), c.expected) << c.text;
}

TEST_F(SfzGroupPreparationTest, AmplitudeLfoDepthRaisesVolumes)
{
    EXPECT_EQ(prepare("<group> sample=a.wav amplfo_depth=-2 volume=-10"
                      " <region> volume=-4 <region> amplfo_depth=5 volume=-9 <region> amplfo_depth=0"),
              "group: 47~-2 21~-8\n"
              "  region: 21~-2 1\"a.wav\"\n"
              "  region: 47~5 21~-4 1\"a.wav\"\n"
              "  region: 47 1\"a.wav\"\n");
}

TEST_F(SfzGroupPreparationTest, FiltersTheSynthesiserCannotPlayAreDropped)
{
    EXPECT_EQ(prepare("<group> sample=a.wav fil_type=hpf_2p cutoff=500 resonance=3"
                      " fil_veltrack=100 tune=1 <region> cutoff=800 <region> fil_type=bpf_2p"
                      " cutoff=900 <region> fil_type=lpf_1p cutoff=700"),
              "group: 12=1\n"
              "  region: 29~800 1\"a.wav\"\n"
              "  region: 1\"a.wav\"\n"
              "  region: 28\"lpf_1p\" 29~700 1\"a.wav\"\n");
}

TEST_F(SfzGroupPreparationTest, GroupCutoffBecomesTheOneAtKey64)
{
    const struct
    {
        std::string group, expected;
    } cases[] = {
        {"cutoff=1000.7 fil_keytrack=100", " 29~1259.92 32=100"},
        {"cutoff=2000 fil_keytrack=50 fil_keycenter=72", " 29~1587.4 32=50 33=72"},
        {"fil_keytrack=50", " 32=50"},
        {"cutoff=300", " 29~300"},
        // The last cutoff is the one that plays, so it is the one tracked.
        {"cutoff=100 cutoff=1000 fil_keytrack=1200 fil_keycenter=63", " 29~100 29~2000 32=1200 33=63"},
        // A huge product neither wraps nor turns a zero cutoff into NaN.
        {"cutoff=0.5 fil_keytrack=2000000000 fil_keycenter=0", " 29 32=2000000000 33"},
        {"cutoff=1e300 fil_keytrack=2000000000 fil_keycenter=0", " 29~1.79769e+308 32=2000000000 33"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(prepare("<group> " + c.group + " <region> sample=a.wav fil_keytrack=10"
                                                 " fil_keycenter=50 cutoff=440"),
                  "group:" + c.expected + "\n  region: 1\"a.wav\" 29~440\n")
            << c.group;
}

TEST_F(SfzGroupPreparationTest, SampleDetuneRaisesTheTune)
{
    sfzfixture::writeSample(folder + "/detuned.wav", {.hasInstrument = true, .detune = 12});
    EXPECT_EQ(prepare("<group> tune=-20 sample=detuned.wav <region> tune=5 <region>"
                      " <region> sample=a.wav"),
              "group: 12=-20\n"
              "  region: 12=17 1\"detuned.wav\"\n"
              "  region: 1\"detuned.wav\" 12=-8\n"
              "  region: 1\"a.wav\"\n");
    // The detune counts also when the sample is named in another letter case.
    EXPECT_EQ(prepare("<region> sample=DETUNED.WAV tune=2147483640"),
              "group:\n  region: 1\"DETUNED.WAV\" 12=2147483647\n");
}

// On a file system that tells letter case apart, a region naming its sample in another
// case is kept, as the sample resolution finds the file.
TEST_F(SfzGroupPreparationTest, SampleNamedInAnotherLetterCaseIsKept)
{
    EXPECT_EQ(prepare("<region> sample=samples/PIANO c4.WAV <region> sample=A.wav"
                      " <region> sample=samples/piano c5.wav <region> sample=\xFF.wav"
                      " <region> sample=samples <region> sample=Samples/../a.wav"
                      " <region> sample=SAMPLES/../A.WAV"),
              "group:\n  region: 1\"samples/PIANO c4.WAV\"\n  region: 1\"A.wav\"\n"
              "  region: 1\"samples\"\n  region: 1\"Samples/../a.wav\"\n");
}

TEST_F(SfzGroupPreparationTest, VolumesAreLoweredTogetherAndDrumGroupsFound)
{
    EXPECT_EQ(prepare("<group> volume=6 sample=a.wav <region> volume=3 <region>"
                      " <group> <region> sample=a.wav volume=-2"),
              "group: 21\n  region: 21~-3 1\"a.wav\"\n  region: 1\"a.wav\" 21~-6\n"
              "group: 21~-6\n  region: 1\"a.wav\" 21~-8\n");
    EXPECT_FALSE(drums);

    EXPECT_EQ(prepare("<group> volume=-1 sample=a.wav <region> volume=-3"),
              "group: 21~-1\n  region: 21~-3 1\"a.wav\"\n");

    const struct
    {
        std::string text;
        bool drums;
    } cases[] = {
        {"<global> lochan=10 hichan=10 <group> <region> <group> <region>", true},
        {"<group> lochan=10 hichan=10 <group> lochan=10 hichan=10", true},
        {"<group> lochan=10 hichan=10 <group> lochan=10", false},
        {"<group> <region> lochan=10 hichan=10", false},
        {"key=1", true},
    };
    for (const auto& c : cases)
    {
        prepare(c.text);
        EXPECT_EQ(drums, c.drums) << c.text;
    }
}
