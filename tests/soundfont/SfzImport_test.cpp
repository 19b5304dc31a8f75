/*
 * Checks the whole import of SFZ text into a SoundFont model, plus the naming rules read from the
 * file path. Each test writes sample files and an .sfz text into its own fresh folder, loads it
 * through SynthSoundfontFile::loadSfz and then reads presets, instruments, zones and samples back
 * out. The checks name SoundFont generators by number and turn a zone's generators into short text
 * with describeZone, so a whole zone can be compared in one string. The import makes one preset
 * per file, one instrument per group and one zone per region channel.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "soundfont/SoundFile.h"
#include "soundfont/SynthSoundfontFile.h"
#include "soundfont/sfz/SfzImporter.h"
#include "tests/support/SfzFixture.h"
#include "tests/support/TestPaths.h"
#include "tests/support/TextFiles.h"

namespace
{
// Generator numbers the checks below name.
enum : int
{
    startOffset = 0,
    endOffset = 1,
    loopStartOffset = 2,
    loopEndOffset = 3,
    pan = 17,
    instrumentId = 41,
    keyRange = 43,
    velocityRange = 44,
    attenuation = 48,
    sampleId = 53,
    sampleModes = 54,
    exclusiveClass = 57,
};

// "g:value" for each generator asked for, ranges as "low-high", "g:-" when not set.
std::string describeZone(const ISynthZone* zone, std::initializer_list<int> generators)
{
    // Entries are joined by single spaces, so an empty list gives an empty string.
    std::string out;
    for (const int g : generators)
    {
        if (!out.empty())
            out += ' ';
        out += std::to_string(g) + ':';
        // The value is read before the flag is checked; it is only printed when the flag says the
        // generator is set.
        const AttributeValue value = zone->generatorValues()[g];
        // An unset generator prints "-", which lets the checks tell "not set" apart from a set
        // value of 0.
        if (!zone->generatorFlags()[g])
            out += '-';
        else if (g == keyRange || g == velocityRange)
            out += std::to_string(value.rangeLow()) + '-' + std::to_string(value.rangeHigh());
        else
            out += std::to_string(value.asSigned16());
    }
    return out;
}

// A zone's sample index is the value of its sampleId generator, which is read as unsigned because
// it indexes the model's sample list.
int sampleOf(const ISynthZone* zone) { return zone->generatorValues()[sampleId].asUnsigned16(); }

class SfzImportTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The test name goes into the folder name, so no two tests write into the same folder.
        folder = testpaths::freshTempFolder(std::string("SfzImport-") + info->name()).string();
    }

    std::unique_ptr<SynthSoundfontFile> load(const std::string& relativePath, const std::string& text)
    {
        const auto path = testfiles::writeTextFile(folder + "/" + relativePath, text);
        // The error text is cleared first, so a leftover text from an earlier load cannot make the
        // check below pass.
        error.clear();
        auto model = SynthSoundfontFile::loadSfz(path, error, 1);
        // This holds for every load: a null model must come with an error text, and a loaded model
        // must come with none.
        EXPECT_EQ(model == nullptr, !error.empty()) << error;
        return model;
    }

    std::string folder;
    std::string error;
};
} // namespace

// A small library as one finds them: default path, global settings, an unknown <master>
// level, a missing sample, samples named in another letter case, shared and stereo files.
TEST_F(SfzImportTest, LibraryBecomesOnePresetWithOneInstrumentPerGroup)
{
    const std::string lib = folder + "/005 Strings";
    // Frame counts differ per file, so the sample lengths checked further down show which file
    // each zone really got.
    sfzfixture::writeSample(lib + "/Samples/Piano C4.wav", {.frames = 300});
    sfzfixture::writeSample(lib + "/Samples/Piano C5.wav", {.frames = 400});
    sfzfixture::writeSample(lib + "/Samples/Stereo.wav", {.channels = 2, .frames = 500});
    sfzfixture::writeSample(lib + "/Samples/Quad.wav", {.channels = 4, .frames = 50});
    // The folder number 005 gives the bank and the file number 012 gives the preset, and the rest
    // of the file name gives the preset name.
    const auto model = load("005 Strings/012 Grand Piano.sfz",
                            "<control> default_path=Samples\\\n"
                            "<global> volume=-3 volume=-6 sample=Piano C4.wav\n"
                            "<master> tune=50\n"
                            "<group> group_label=Soft lovel=1 hivel=64\n"
                            "<region> key=60\n"
                            "<region> lokey=61 hikey=72 sample=piano c5.WAV\n"
                            "<region> sample=missing.wav key=50\n"
                            "<group> lovel=65\n"
                            "<region> sample=stereo.wav lokey=36 hikey=48\n"
                            "<region> sample=Stereo.wav lokey=49 hikey=59 pan=50\n"
                            "<region> sample=Quad.wav key=30\n"
                            "<group> group=3 off_by=3 <region> key=20 <region> key=21 group=4\n");
    ASSERT_TRUE(model);

    ASSERT_EQ(model->presetCount(), 1);
    const auto* preset = static_cast<const SynthSoundfontFile::Element*>(model->presetAt(0));
    EXPECT_EQ(preset->getName(), "Grand Piano");
    EXPECT_EQ(preset->presetNumber(), 12);
    EXPECT_EQ(preset->bank(), 5);
    EXPECT_EQ(model->getInfo("INAM"), "Grand Piano");
    EXPECT_EQ(model->getInfo("ICMT"), "Sf2 imported from sfz by Orvanelle");

    ASSERT_EQ(model->instrumentCount(), 3);
    std::vector<std::string> names;
    for (int i = 0; i < 3; ++i)
        names.push_back(static_cast<const SynthSoundfontFile::Element*>(model->instrumentAt(i))->getName());
    // The first group takes its name from group_label. Groups without a label take the preset name
    // plus a dash and their position counted from 1.
    EXPECT_EQ(names, (std::vector<std::string>{"Soft", "Grand Piano-2", "Grand Piano-3"}));

    // Preset zones link the instruments and carry the union of their ranges.
    ASSERT_EQ(preset->zoneCount(), 3);
    // The preset zone's key range 60-72 is the union of the kept regions' ranges, 60 and 61-72.
    // The region with the missing file and key 50 is not counted.
    EXPECT_EQ(describeZone(preset->zone(0), {instrumentId, keyRange, velocityRange}), "41:0 43:60-72 44:1-64");
    EXPECT_EQ(describeZone(preset->zone(1), {instrumentId, keyRange, velocityRange}), "41:1 43:36-59 44:65-127");
    // None of the third group's regions sets a velocity, so its preset zone has no velocity range.
    EXPECT_EQ(describeZone(preset->zone(2), {instrumentId, keyRange, velocityRange}), "41:2 43:20-21 44:-");

    // The first global volume wins; the missing sample's region is gone; <master> is ignored.
    const ISynthInstPrst* soft = model->instrumentAt(0);
    // Attenuation 75 comes from the first global volume, -3. The same scale gives 150 for -6 in
    // VolumesAreLoweredSoTheLoudestIsZero, so each dB shows as 25 units.
    EXPECT_EQ(describeZone(soft->globalZone(), {attenuation, keyRange, velocityRange, 52}), "48:75 43:- 44:- 52:-");
    ASSERT_EQ(soft->zoneCount(), 2);
    EXPECT_EQ(describeZone(soft->zone(0), {keyRange}), "43:60-60");
    EXPECT_EQ(describeZone(soft->zone(1), {keyRange}), "43:61-72");
    const ISynthSample* c4 = model->sample(sampleOf(soft->zone(0)));
    const ISynthSample* c5 = model->sample(sampleOf(soft->zone(1)));
    ASSERT_TRUE(c4 && c5);
    EXPECT_EQ(c4->length(), 300u);
    EXPECT_EQ(c5->length(), 400u); // found though named in another letter case

    // One stereo file shared by two regions: two zones each, on the same two samples.
    const ISynthInstPrst* second = model->instrumentAt(1);
    // Two stereo regions each give a left and a right zone, and both pairs point at the same two
    // samples. The four-channel region gives no zone.
    ASSERT_EQ(second->zoneCount(), 4);
    const int left = sampleOf(second->zone(0));
    const int right = sampleOf(second->zone(1));
    EXPECT_EQ(sampleOf(second->zone(2)), left);
    EXPECT_EQ(sampleOf(second->zone(3)), right);
    // SoundFont sample types: 4 is a left sample and 2 a right one. The left sample links to the
    // right one through sampleLink.
    EXPECT_EQ(model->sample(left)->sampleType(), 4u);
    EXPECT_EQ(model->sample(left)->sampleLink(), static_cast<uint32_t>(right));
    EXPECT_EQ(model->sample(right)->sampleType(), 2u);
    EXPECT_EQ(describeZone(second->zone(0), {keyRange, attenuation, pan}), "43:36-48 48:75 17:-500");
    EXPECT_EQ(describeZone(second->zone(1), {keyRange, attenuation, pan}), "43:36-48 48:75 17:500");
    // With pan=50 the two channel zones get different attenuations, 209 and 17, while the unpanned
    // pair keeps 75 on both.
    EXPECT_EQ(describeZone(second->zone(2), {keyRange, attenuation, pan}), "43:49-59 48:209 17:-500");
    EXPECT_EQ(describeZone(second->zone(3), {keyRange, attenuation, pan}), "43:49-59 48:17 17:500");

    // Each sample holds its own channel of the file: channel c of frame i is (i + 1) * 16 + c.
    for (const auto& [index, channel] : {std::pair{left, 0}, std::pair{right, 1}})
    {
        int length = 0;
        int16_t* data16 = nullptr;
        uint8_t* data24 = nullptr;
        model->sample(index)->getData(length, data16, data24, false);
        ASSERT_EQ(length, 500);
        // The fixture writes channel c of frame i as (i + 1) * 16 + c. So the first and last
        // frames prove that each sample holds only its own channel.
        EXPECT_EQ(data16[0], 16 + channel);
        EXPECT_EQ(data16[499], 500 * 16 + channel);
    }

    // The 4-channel file brought four mono samples but no zone; samples total 2 + 2 + 4.
    EXPECT_EQ(model->sampleCount(), 8);

    // group and off_by together make an exclusive class; a region of another group has none.
    const ISynthInstPrst* third = model->instrumentAt(2);
    ASSERT_EQ(third->zoneCount(), 2);
    EXPECT_EQ(describeZone(third->zone(0), {exclusiveClass}), "57:3");
    EXPECT_EQ(describeZone(third->zone(1), {exclusiveClass}), "57:-");
}

TEST_F(SfzImportTest, StereoFilePannedToOneSidePlaysThatChannelAlone)
{
    // The stereo file is used by five regions with pans close to the edges. Only the mono file,
    // with its pan of -250, goes beyond the range.
    sfzfixture::writeSample(folder + "/pair.wav", {.channels = 2});
    sfzfixture::writeSample(folder + "/mono.wav");
    const auto model = load("pan.sfz", "<group> sample=pair.wav <region> pan=-100 <region> pan=100"
                                       " <region> pan=-99.9 <region> pan=99.95 <region> pan=99.8"
                                       " <region> sample=mono.wav pan=-250");
    ASSERT_TRUE(model);
    const ISynthInstPrst* instrument = model->instrumentAt(0);
    // Six regions give seven zones. Only the region at 99.8 keeps both channels, and every other
    // stereo region plays one channel alone.
    ASSERT_EQ(instrument->zoneCount(), 7);
    const auto side = [&](int zone) {
        return std::to_string(model->sample(sampleOf(instrument->zone(zone)))->sampleType()) + " "
             + describeZone(instrument->zone(zone), {pan});
    };
    EXPECT_EQ(side(0), "4 17:-500");
    EXPECT_EQ(side(1), "2 17:500");
    // Pan -99.9 becomes -499 and plays only the left sample.
    EXPECT_EQ(side(2), "4 17:-499");
    EXPECT_EQ(side(3), "2 17:499");
    EXPECT_EQ(side(4), "4 17:-500"); // short of full: still the pair
    EXPECT_EQ(side(5), "2 17:500");
    // A mono sample has type 1. Its pan of -250 is clamped to full left, -500.
    EXPECT_EQ(side(6), "1 17:-500"); // a mono pan is clamped like the stereo one
}

TEST_F(SfzImportTest, EndAndLoopsFollowTheSampleFile)
{
    // The file has its own loop, 100 to 1500, in its instrument data. Its real loop points are
    // read back below, so the expected offsets do not hard-code them.
    const sfzfixture::SampleSpec looped{.frames = 2000, .hasInstrument = true, .loops = {{100, 1500}}};
    sfzfixture::writeSample(folder + "/looped.wav", looped);
    sfzfixture::writeSample(folder + "/plain.wav", {.frames = 44100});
    SampleFileInfo info;
    ASSERT_TRUE(readSampleFileInfo(folder + "/looped.wav", info));
    ASSERT_EQ(info.loops.size(), 1u);
    const int fileLoopStart = static_cast<int>(info.loops[0].start);
    const int fileLoopEnd = static_cast<int>(info.loops[0].end);

    const auto model = load("loops.sfz",
                            "<group> sample=looped.wav offset=100 end=999\n"
                            "<region> loop_start=10 loop_end=1399\n"
                            "<region> loop_mode=one_shot\n"
                            "<region> trigger=release loop_mode=loop_sustain\n"
                            "<region> sample=plain.wav end=1000\n"
                            "<region> sample=plain.wav loop_mode=loop_sustain\n");
    ASSERT_TRUE(model);
    const ISynthInstPrst* instrument = model->instrumentAt(0);
    ASSERT_EQ(instrument->zoneCount(), 5);
    const auto offsets = [&](int zone) {
        return describeZone(instrument->zone(zone),
                            {startOffset, endOffset, loopStartOffset, loopEndOffset, sampleModes});
    };
    // Loop offsets are given relative to the file's loop. loop_end=1399 gives an end one frame
    // later, 1400, and this is what shows up in the offset.
    EXPECT_EQ(offsets(0), "0:100 1:-1000 2:" + std::to_string(10 - fileLoopStart) + " 3:"
                              + std::to_string(1400 - fileLoopEnd) + " 54:1");
    // one_shot gives sample mode 0 and sets no loop offsets.
    EXPECT_EQ(offsets(1), "0:100 1:-1000 2:- 3:- 54:0");
    EXPECT_EQ(offsets(2), "0:100 1:-1000 2:- 3:- 54:2");
    // 44100 frames: the end offset of -43099 is one coarse step back and -10331.
    EXPECT_EQ(describeZone(instrument->zone(3), {startOffset, endOffset, 12, sampleModes}),
              "0:100 1:-10331 12:-1 54:-");
    // loop_sustain on a file without loops still gives sample mode 3.
    EXPECT_EQ(describeZone(instrument->zone(4), {sampleModes}), "54:3");

    // The sample keeps the loop points read from the file; the SFZ loop values only move the
    // zone's offsets.
    const ISynthSample* sample = model->sample(sampleOf(instrument->zone(0)));
    EXPECT_EQ(sample->loopStart(), info.loops[0].start);
    EXPECT_EQ(sample->loopEnd(), info.loops[0].end);
}

TEST_F(SfzImportTest, DrumChannelGivesBank128)
{
    sfzfixture::writeSample(folder + "/042 Kits/kick.wav");
    const auto drums = load("042 Kits/099_Rock Kit.sfz",
                            "<global> lochan=10 hichan=10 sample=kick.wav\n"
                            "<group> <region> key=36 <group> <region> key=38\n");
    ASSERT_TRUE(drums);
    // All groups play on channel 10, so the preset goes to bank 128. The number 99 is read from
    // the "099_" prefix.
    EXPECT_EQ(drums->presetAt(0)->bank(), 128);
    EXPECT_EQ(drums->presetAt(0)->presetNumber(), 99);

    const auto mixed = load("042 Kits/kit.sfz",
                            "<group> lochan=10 hichan=10 <region> sample=kick.wav\n"
                            "<group> lochan=1 hichan=16 <region> sample=kick.wav\n");
    ASSERT_TRUE(mixed);
    // One group on channels 1-16 means the file is not a drum kit, so the bank comes from the
    // folder number 042. A file name with no number gives preset 0.
    EXPECT_EQ(mixed->presetAt(0)->bank(), 42);
    EXPECT_EQ(mixed->presetAt(0)->presetNumber(), 0);
}

TEST_F(SfzImportTest, VolumesAreLoweredSoTheLoudestIsZero)
{
    sfzfixture::writeSample(folder + "/a.wav");
    const auto model = load("loud.sfz", "<group> volume=6 sample=a.wav <region> volume=3 <region>");
    ASSERT_TRUE(model);
    const ISynthInstPrst* instrument = model->instrumentAt(0);
    EXPECT_EQ(describeZone(instrument->globalZone(), {attenuation}), "48:0");
    EXPECT_EQ(describeZone(instrument->zone(0), {attenuation}), "48:75");
    EXPECT_EQ(describeZone(instrument->zone(1), {attenuation}), "48:150");
}

TEST_F(SfzImportTest, FailuresGiveTheirTexts)
{
    EXPECT_FALSE(SynthSoundfontFile::loadSfz(folder + "/none.sfz", error, 1));
    EXPECT_EQ(error, "cannot open the file " + folder + "/none.sfz");

    // A file that includes itself stops the load instead of looping forever.
    EXPECT_FALSE(load("self.sfz", "<region> key=1\n#include self.sfz\n"));
    EXPECT_EQ(error, "file recursion (#include)");

    EXPECT_FALSE(load("outer.sfz", "#include \"inner.sfz\""));
    // The included name is resolved against the including file's folder, as the error text shows.
    EXPECT_EQ(error, "cannot open the file " + folder + "/inner.sfz");

    // No group at all: one empty preset in the drum bank, nothing else.
    const auto empty = load("empty.sfz", "// nothing here\n");
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->presetCount(), 1);
    EXPECT_EQ(empty->presetAt(0)->zoneCount(), 0);
    // With no group at all the file counts as a drum kit, so the single empty preset lands in bank
    // 128.
    EXPECT_EQ(empty->presetAt(0)->bank(), 128);
    EXPECT_EQ(empty->instrumentCount(), 0);

    // Every sample missing: the instrument stays, without zones, over the whole keyboard.
    const auto silent = load("silent.sfz", "<group> <region> sample=gone.wav key=60");
    ASSERT_TRUE(silent);
    EXPECT_EQ(silent->instrumentAt(0)->zoneCount(), 0);
    // The preset zone of an instrument with no kept regions covers every key, 0-127, and has no
    // velocity range.
    EXPECT_EQ(describeZone(silent->presetAt(0)->zone(0), {keyRange, velocityRange}), "43:0-127 44:-");
}

TEST_F(SfzImportTest, PresetNameNumberAndBankFromThePath)
{
    const struct
    {
        std::string path, name;
        int bank, preset;
    } cases[] = {
        {"/x/005 Strings/012 Grand Piano.sfz", "Grand Piano", 5, 12},
        {"/x/Strings/012 Grand Piano.sfz", "Grand Piano", -1, 12},
        {"/x/200 Big/200_Bass.sfz", "Bass", 0, 0},
        {"/x/12ab.sfz", "12ab", -1, -1},
        {"/x/042.sfz", "untitled", -1, 42},
        {"/x/007-.sfz", "untitled", -1, 7},
        {"/x/001--a.sfz", "-a", -1, 1},
        {"relative.sfz", "relative", -1, -1},
        {"/x/noext", "noext", -1, -1},
        {"/x/A very long instrument name.sfz", "A very long instrume", -1, -1},
        // Cut to 20 UTF-16 units at a character boundary: the last two-unit character goes.
        {"/x/\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9"
         "\xF0\x9F\x8E\xB9\xF0\x9F\x8E\xB9\xF0\x9F\x8E\xB9\xF0\x9F\x8E\xB9\xF0\x9F\x8E\xB9\xF0\x9F\x8E\xB9.sfz",
         "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9"
         "\xF0\x9F\x8E\xB9\xF0\x9F\x8E\xB9\xF0\x9F\x8E\xB9\xF0\x9F\x8E\xB9\xF0\x9F\x8E\xB9", -1, -1},
    };
    SfzImporter importer;
    for (const auto& c : cases)
    {
        // Both outputs start at -1 and stay there when the path gives no number.
        int bank = -1;
        int preset = -1;
        EXPECT_EQ(importer.nameFromPath(c.path, bank, preset), c.name) << c.path;
        EXPECT_EQ(bank, c.bank) << c.path;
        EXPECT_EQ(preset, c.preset) << c.path;
    }
}

TEST_F(SfzImportTest, InstrumentNamesNumberTheGroups)
{
    sfzfixture::writeSample(folder + "/a.wav");
    for (const int groups : {1, 3, 12})
    {
        std::string text;
        for (int i = 0; i < groups; ++i)
            text += "<group> <region> sample=a.wav\n";
        const auto model = load("A very long instrument name.sfz", text);
        ASSERT_TRUE(model);
        ASSERT_EQ(model->instrumentCount(), groups);
        const auto name = [&](int i) {
            return static_cast<const SynthSoundfontFile::Element*>(model->instrumentAt(i))->getName();
        };
        // The "-N" suffix takes room from the name, so the name is cut further and the total stays
        // at 20 characters. With 3 groups that is 18 + 2 characters, and with 12 groups it is 17 +
        // 3. A single group gets no suffix.
        const std::string expectedLast = groups == 1  ? "A very long instrume"
                                       : groups == 3 ? "A very long instru-3"
                                                     : "A very long instr-12";
        EXPECT_EQ(name(groups - 1), expectedLast);
    }
}
