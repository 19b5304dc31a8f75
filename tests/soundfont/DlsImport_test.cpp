/*
 * Tests the DLS importer by writing small DLS files in memory with the test writer helpers and
 * checking what the importer told a soundfont builder. ImportDls owns the bytes, a memory source
 * over them and the builder, and runs the import in its constructor, so each test only builds
 * input and reads values back. The checks cover soundfont texts, per-channel samples, stereo
 * linking, root key, tuning and loop offsets, attenuation, preset numbering, wave lookup and
 * modulators. A few tests go on to load a model from the builder, or straight from bytes with
 * loadDls, to check the global zone and the played sample data.
 */
#include <gtest/gtest.h>

#include "soundfont/SynthSoundfontFile.h"
#include "soundfont/SynthSoundfontFileBuilder.h"
#include "soundfont/dls/DlsDefaultModulators.h"
#include "soundfont/dls/DlsImporter.h"
#include "synth/Generators.h"
#include "tests/support/DlsWriter.h"

namespace
{
using dls::Block;
using riff::chunk;
using riff::list;

// Imports bytes into a builder and answers what the builder was told.
struct ImportDls
{
    // Must stay declared before memory: members initialise in declaration order, and memory is
    // built from this string's data pointer, so the buffer has to exist first and outlive the
    // source.
    std::string bytes;
    Sf2Reader::MemorySource memory;
    SynthSoundfontFile::Builder builder;
    // Result of the import; false when the bytes are not a DLS file, as for a RIFF of form WAVE.
    bool isDls;

    // The import runs here, once, so all accessors read a finished builder. The path lets the
    // importer name the soundfont and record each sample's file path.
    explicit ImportDls(std::string fileBytes, const std::string& path = "")
        : bytes(std::move(fileBytes)), memory(bytes.data(), bytes.size())
    {
        DlsImporter importer;
        isDls = importer.import(memory, path, builder);
    }

    // Reads a text attribute of the single soundfont element, which takes no index.
    std::string text(int attribute) { return builder.getText({ElementKind::soundfont}, attribute); }
    std::string sampleName(int sample) { return builder.getText({ElementKind::sample, sample}, BuilderAttribute::name); }
    uint32_t sampleValue(int sample, int attribute)
    {
        // Sample attributes such as type, link, length and loop points are read back as unsigned
        // 32-bit values.
        return builder.get({ElementKind::sample, sample}, attribute).asUnsigned32();
    }
    // Counts the top-level elements of one kind, such as samples or presets.
    size_t count(int kind) { return builder.listIndices({kind}).size(); }
    size_t zoneCount(int instrument) { return builder.listIndices({ElementKind::instrumentZone, instrument}).size(); }
    // The zone's generator as a signed value, or none when the zone does not set it.
    std::optional<int> generator(int instrument, int zone, int number)
    {
        const ElementId id{ElementKind::instrumentZone, instrument, zone};
        if (!builder.isSet(id, number))
            return std::nullopt;
        // Read as signed 16 bits, so a packed key range compares as lo | hi << 8: keys 11 to 20
        // give 5131.
        return builder.get(id, number).asSigned16();
    }
    std::optional<int> presetValue(int preset, int attribute)
    {
        const ElementId id{ElementKind::preset, preset};
        if (!builder.isSet(id, attribute))
            return std::nullopt;
        // Preset bank and number are read the same way, with nullopt meaning the importer never
        // set them.
        return builder.get(id, attribute).asSigned16();
    }
};

std::string put32(uint32_t value)
{
    std::string bytes;
    riff::put32(bytes, value);
    return bytes;
}

// A mono 16-bit wave of n frames, with optional extra chunks (a "wsmp", an INFO list).
std::string monoWave(uint32_t frames, const std::string& extra = "", uint16_t bits = 16)
{
    // Sample values are all zero; only the frame count and bit depth matter to these tests.
    return dls::pcmWave(1, bits, std::vector<int32_t>(frames, 0), extra);
}

std::string namedWave(uint16_t channels, const std::string& name)
{
    // Four values per channel; the INAM in the wave's INFO list becomes the sample name.
    return dls::pcmWave(channels, 16, std::vector<int32_t>(channels * 4u, 0), dls::info({{"INAM", name}}));
}

std::string oneInstrument(const std::string& regions, const std::string& extra = "")
{
    // One instrument at bank 0, program 0. Extra chunks such as an instrument-level lart come
    // before the region list.
    return dls::lins({dls::instrument(dls::insh(0, 0) + extra + list("lrgn", regions))});
}

TEST(DlsImport, SoundfontTexts)
{
    const std::string plain = dls::file(dls::info({{"ICOP", "(c)"}, {"IART", "Artist"}}));
    // With no INAM the name comes from the path: the folder and only the last extension are
    // dropped, so the inner dot stays.
    ImportDls fromPath(plain, "C:/sf/Strings.Solo.dls");
    ASSERT_TRUE(fromPath.isDls);
    EXPECT_EQ(fromPath.text(BuilderAttribute::name), "Strings.Solo");
    EXPECT_EQ(fromPath.text(BuilderAttribute::copyright), "(c)");
    EXPECT_EQ(fromPath.text(BuilderAttribute::engineer), "Artist"); // IART stands in for IENG
    // With no ICMT the importer writes a fixed comment of its own.
    EXPECT_EQ(fromPath.text(BuilderAttribute::comment), "Sf2 imported from dls by Orvanelle");
    // An empty path leaves the name empty, while a path with no extension is used whole.
    EXPECT_EQ(ImportDls(plain).text(BuilderAttribute::name), "");
    EXPECT_EQ(ImportDls(plain, "noextension").text(BuilderAttribute::name), "noextension");
    // A file name that is not UTF-8 is taken as Latin-1.
    EXPECT_EQ(ImportDls(plain, "/sf/\xE9t\xE9.dls").text(BuilderAttribute::name), "\xC3\xA9t\xC3\xA9");

    // INAM wins over the path, an empty ICMT replaces the fixed comment, and IENG is taken before
    // IART.
    ImportDls named(dls::file(dls::info({{"INAM", "Bank"}, {"ICMT", ""}, {"IENG", "Eng"}, {"IART", "Art"}})), "/x/y.dls");
    EXPECT_EQ(named.text(BuilderAttribute::name), "Bank");
    EXPECT_EQ(named.text(BuilderAttribute::comment), "");
    EXPECT_EQ(named.text(BuilderAttribute::engineer), "Eng");

    EXPECT_FALSE(ImportDls(riff::riff("WAVE", "")).isDls);
}

TEST(DlsImport, SamplesPerChannelWithNamesTypesAndLinks)
{
    // Each stereo name is cut to 19 characters so that with the L or R suffix it fits 20.
    const std::string longName = "ABCDEFGHIJKLMNOPQRSTUVWXY"; // 25 characters
    // 2 + 4 + 1 channels give 7 samples: one sample per channel, in wave order.
    ImportDls read(dls::file(dls::wvpl({namedWave(2, longName), namedWave(4, "Pad"), monoWave(4)})), "/a/b.dls");
    ASSERT_EQ(read.count(ElementKind::sample), 7u);
    EXPECT_EQ(read.sampleName(0), "ABCDEFGHIJKLMNOPQRSL");
    EXPECT_EQ(read.sampleName(1), "ABCDEFGHIJKLMNOPQRSR");
    // A two-channel wave becomes a left sample (type 4) and a right one (type 2), each linked to
    // the other.
    EXPECT_EQ(read.sampleValue(0, BuilderAttribute::sampleType), 4u);
    EXPECT_EQ(read.sampleValue(1, BuilderAttribute::sampleType), 2u);
    EXPECT_EQ(read.sampleValue(0, BuilderAttribute::sampleLink), 1u);
    EXPECT_EQ(read.sampleValue(1, BuilderAttribute::sampleLink), 0u);
    // A four-channel wave is not paired: its samples are mono (type 1), carry their channel index
    // and a 1-based suffix, and have no link.
    for (int c = 0; c < 4; ++c)
    {
        EXPECT_EQ(read.sampleName(2 + c), "Pad-" + std::to_string(c + 1));
        EXPECT_EQ(read.sampleValue(2 + c, BuilderAttribute::sampleType), 1u);
        EXPECT_EQ(read.sampleValue(2 + c, BuilderAttribute::sampleChannel), static_cast<uint32_t>(c));
        EXPECT_FALSE(read.builder.isSet({ElementKind::sample, 2 + c}, BuilderAttribute::sampleLink));
    }
    // An unnamed wave is named from its 1-based pool position, so wave index 2 gives "wave 3".
    EXPECT_EQ(read.sampleName(6), "wave 3");
    EXPECT_EQ(read.builder.getText({ElementKind::sample, 6}, BuilderAttribute::samplePath), "/a/b.dls");
    EXPECT_EQ(read.sampleValue(6, BuilderAttribute::sampleLength), 4u);
    EXPECT_EQ(read.sampleValue(6, BuilderAttribute::sampleRate), 44100u);
    EXPECT_EQ(read.sampleValue(6, BuilderAttribute::bitsPerSample), 16u);
}

TEST(DlsImport, HugeChannelCountIsCapped)
{
    // 65535 channels claimed by a tiny wave: only a bounded number of samples is made.
    const std::string wave = list("wave", dls::fmt(1, 0xFFFF, 44100, 8, 0xFFFF) + chunk("data", std::string(8, '\0')));
    ImportDls read(dls::file(dls::wvpl({wave})));
    // The sample count stops at the cap, and each sample records the capped channel count rather
    // than the claimed 65535.
    EXPECT_EQ(read.count(ElementKind::sample), DlsImporter::maximumWaveChannels);
    EXPECT_EQ(read.sampleValue(0, BuilderAttribute::sampleChannelCount), DlsImporter::maximumWaveChannels);
}

TEST(DlsImport, SampleValuesFollowTheRegionsMajority)
{
    // Three regions play the wave: two at unity note 60, one at 62.
    const std::string regions = dls::region(dls::rgnh(0, 10) + dls::wsmp(60) + dls::wlnk(0))
                              + dls::region(dls::rgnh(11, 20) + dls::wsmp(62) + dls::wlnk(0))
                              + dls::region(dls::rgnh(21, 30) + dls::wsmp(60) + dls::wlnk(0));
    // The wave's own wsmp note of 70 loses to the regions: 60 is used twice and 62 once, so the
    // sample takes 60. Only zones that differ get overridingRootKey.
    ImportDls read(dls::file(oneInstrument(regions) + dls::wvpl({monoWave(10, dls::wsmp(70))})));
    EXPECT_EQ(read.sampleValue(0, BuilderAttribute::rootKey), 60u);
    EXPECT_EQ(read.generator(0, 0, gen::overridingRootKey), std::nullopt);
    EXPECT_EQ(read.generator(0, 1, gen::overridingRootKey), 62);
    // The zone keeps its region's key range 11 to 20 packed as 11 | 20 << 8.
    EXPECT_EQ(read.generator(0, 1, gen::keyRange), 11 | (20 << 8));
}

TEST(DlsImport, TuningIsRelativeToTheSample)
{
    // The wave's own fine tune of 10 wins by two regions that use it; the third region
    // has fine tune 30 and an articulation pitch of 1250 cents: 30 + 1250 - 10 = 1270.
    const Block pitch{0, 0, 0x0003, 0, 1250 << 16};
    const std::string regions = dls::region(dls::wlnk(0)) + dls::region(dls::wlnk(0))
                              + dls::region(dls::wsmp(60, 30) + dls::wlnk(0) + dls::lart({pitch}));
    // Zones 0 and 1 share the sample's own tuning of 10, so they set no fine tune.
    ImportDls read(dls::file(oneInstrument(regions) + dls::wvpl({monoWave(10, dls::wsmp(60, 10))})));
    EXPECT_EQ(read.sampleValue(0, BuilderAttribute::pitchCorrection), 10u);
    EXPECT_EQ(read.generator(0, 0, gen::fineTune), std::nullopt);
    // 1270 cents splits into 12 semitones of coarse tune (1200 cents) and 70 cents of fine tune.
    EXPECT_EQ(read.generator(0, 2, gen::coarseTune), 12);
    EXPECT_EQ(read.generator(0, 2, gen::fineTune), 70);
}

TEST(DlsImport, LoopsAreOffsetsFromTheSampleLoop)
{
    const std::string regions = dls::region(dls::wlnk(0)) + dls::region(dls::wlnk(0))
                              + dls::region(dls::wsmp(60, 0, 0, {{1, 1100, 500}}) + dls::wlnk(0))
                              + dls::region(dls::wsmp(60, 0, 0, {{0, 41000, 500}}) + dls::wlnk(0));
    // Each loop is given as type, start, length. The sample's loop starts at 1000 with length 500,
    // so it ends at 1500.
    ImportDls read(dls::file(oneInstrument(regions) + dls::wvpl({monoWave(100000, dls::wsmp(60, 0, 0, {{0, 1000, 500}}))})));
    EXPECT_EQ(read.sampleValue(0, BuilderAttribute::loopStart), 1000u);
    EXPECT_EQ(read.sampleValue(0, BuilderAttribute::loopEnd), 1500u);
    // A zone whose loop matches the sample only sets the looping mode and no offsets.
    EXPECT_EQ(read.generator(0, 0, gen::sampleModes), 1);
    EXPECT_EQ(read.generator(0, 0, gen::startloopAddrsOffset), std::nullopt);
    EXPECT_EQ(read.generator(0, 2, gen::sampleModes), 3); // a release loop
    // Start 1100 and length 500 give 1100 to 1600, which is 100 past both sample loop points.
    EXPECT_EQ(read.generator(0, 2, gen::startloopAddrsOffset), 100);
    EXPECT_EQ(read.generator(0, 2, gen::endloopAddrsOffset), 100);
    // 41000 - 1000 = 40000 = 1 × 32768 + 7232, split into a coarse offset in units of 32768 and a
    // fine remainder.
    EXPECT_EQ(read.generator(0, 3, gen::startloopAddrsCoarseOffset), 1);
    EXPECT_EQ(read.generator(0, 3, gen::startloopAddrsOffset), 7232);
    EXPECT_EQ(read.generator(0, 3, gen::endloopAddrsCoarseOffset), 1);
    EXPECT_EQ(read.generator(0, 3, gen::endloopAddrsOffset), 7232);
}

TEST(DlsImport, SampleLoopIsKeptInsideTheWave)
{
    struct Case
    {
        const char* what;
        uint32_t start, length, loopStart, loopEnd;
    };
    // Each row is start, length, then the expected loop points in a wave of 1000 frames.
    const Case cases[] = {
        {"inside", 100, 200, 100, 300},
        {"end past the wave", 900, 500, 900, 1000},
        // start + length wraps to 0x100 in 32 bits.
        {"sum beyond 32 bits", 0xFFFFFF00, 0x200, 1000, 1000},
    };
    for (const Case& c : cases)
    {
        ImportDls read(dls::file(dls::wvpl({monoWave(1000, dls::wsmp(60, 0, 0, {{0, c.start, c.length}}))})));
        EXPECT_EQ(read.sampleValue(0, BuilderAttribute::loopStart), c.loopStart) << c.what;
        EXPECT_EQ(read.sampleValue(0, BuilderAttribute::loopEnd), c.loopEnd) << c.what;
    }
}

TEST(DlsImport, StereoWaveZonesAndPan)
{
    const std::string stereo = namedWave(2, "St");
    // One region playing the stereo wave: one zone per channel, panned apart.
    ImportDls whole(dls::file(oneInstrument(dls::region(dls::wlnk(0))) + dls::wvpl({stereo})));
    ASSERT_EQ(whole.zoneCount(0), 2u);
    EXPECT_EQ(whole.generator(0, 0, gen::sampleID), 0);
    EXPECT_EQ(whole.generator(0, 1, gen::sampleID), 1);
    EXPECT_EQ(whole.generator(0, 0, gen::pan), -500);
    EXPECT_EQ(whole.generator(0, 1, gen::pan), 500);

    // Two regions naming channels 1 and 2: one zone each; pan only with option bit 1, and
    // the left one also needs a phase group.
    struct Case
    {
        const char* what;
        uint16_t options, phaseGroup;
        std::optional<int> leftPan, rightPan;
    };
    const Case cases[] = {
        {"no option", 0, 1, std::nullopt, std::nullopt},
        {"option and phase group", 2, 1, -500, 500},
        {"option without phase group", 2, 0, std::nullopt, 500},
    };
    for (const Case& c : cases)
    {
        // Channel 1 is taken as left and channel 2 as right.
        const std::string regions = dls::region(dls::wlnk(0, 1, c.phaseGroup, c.options))
                                  + dls::region(dls::wlnk(0, 2, c.phaseGroup, c.options));
        ImportDls split(dls::file(oneInstrument(regions) + dls::wvpl({stereo})));
        ASSERT_EQ(split.zoneCount(0), 2u) << c.what;
        EXPECT_EQ(split.generator(0, 0, gen::sampleID), 0) << c.what;
        EXPECT_EQ(split.generator(0, 1, gen::sampleID), 1) << c.what;
        EXPECT_EQ(split.generator(0, 0, gen::pan), c.leftPan) << c.what;
        EXPECT_EQ(split.generator(0, 1, gen::pan), c.rightPan) << c.what;
    }
}

TEST(DlsImport, MonoWavesOfOnePhaseGroupBecomeAStereoPair)
{
    // Waves 0 and 1 in phase group 3; the first right-channel candidate plays the left
    // region's own wave and is passed over. Wave 2 stays mono.
    const std::string regions = dls::region(dls::wlnk(0, 1, 3)) + dls::region(dls::wlnk(0, 2, 3))
                              + dls::region(dls::wlnk(1, 2, 3)) + dls::region(dls::wlnk(2, 2, 4));
    ImportDls read(dls::file(oneInstrument(regions) + dls::wvpl({monoWave(4), monoWave(4), monoWave(4)})));
    EXPECT_EQ(read.sampleValue(0, BuilderAttribute::sampleType), 4u);
    EXPECT_EQ(read.sampleValue(1, BuilderAttribute::sampleType), 2u);
    EXPECT_EQ(read.sampleValue(0, BuilderAttribute::sampleLink), 1u);
    EXPECT_EQ(read.sampleValue(1, BuilderAttribute::sampleLink), 0u);
    EXPECT_EQ(read.sampleValue(2, BuilderAttribute::sampleType), 1u);
}

TEST(DlsImport, LoudestZoneSetsThePresetAttenuation)
{
    // Gain of +40 cB on the second region: attenuations 0 and -100.
    const std::string regions = dls::region(dls::rgnh(0, 60) + dls::wlnk(0))
                              + dls::region(dls::rgnh(61, 127) + dls::wsmp(60, 0, 40 * 65536) + dls::wlnk(0));
    ImportDls read(dls::file(oneInstrument(regions) + dls::wvpl({monoWave(4)})));
    const ElementId presetZone{ElementKind::presetZone, 0, 0};
    // The loudest zone's -100 moves into the preset zone. Each instrument zone keeps the
    // difference from it: 0 - (-100) = 100 for zone 0, and zero, hence unset, for zone 1.
    EXPECT_EQ(read.builder.get(presetZone, gen::initialAttenuation).asSigned16(), -100);
    EXPECT_EQ(read.builder.get(presetZone, gen::instrument).asUnsigned32(), 0u);
    EXPECT_EQ(read.generator(0, 0, gen::initialAttenuation), 100);
    EXPECT_EQ(read.generator(0, 1, gen::initialAttenuation), std::nullopt);

    // Only attenuation: the preset needs none.
    ImportDls quiet(dls::file(oneInstrument(dls::region(dls::wsmp(60, 0, -65536 * 20) + dls::wlnk(0)))
                              + dls::wvpl({monoWave(4)})));
    // No zone has negative attenuation, so nothing is lifted into the preset.
    EXPECT_FALSE(quiet.builder.isSet(presetZone, gen::initialAttenuation));
    EXPECT_EQ(quiet.generator(0, 0, gen::initialAttenuation), 50);
}

TEST(DlsImport, PresetNumbersFromBankAndProgram)
{
    const auto instrument = [](uint32_t bank, uint32_t program, const std::string& name) {
        return dls::instrument(dls::insh(bank, program) + dls::info({{"INAM", name}}));
    };
    // The high bit marks drums and gives bank 128. Bits 8 and up give bank 1 and the low byte
    // gives bank 5. Program 0x85 keeps its low 7 bits, which is 5.
    ImportDls read(dls::file(dls::lins({instrument(0x80000000, 0, "Drums"), instrument(0x0100, 3, "Msb"),
                                        instrument(0x0005, 0x85, "Lsb"), instrument(0, 0, "First"),
                                        instrument(0, 0, "Second"), dls::instrument(dls::insh(0, 9))})));
    ASSERT_EQ(read.count(ElementKind::preset), 6u);
    // The second instrument at 0/0 is moved to the next free program, 1, in bank 0.
    const int expected[][2] = {{128, 0}, {1, 3}, {5, 5}, {0, 0}, {0, 1}, {0, 9}};
    for (int p = 0; p < 6; ++p)
    {
        EXPECT_EQ(read.presetValue(p, BuilderAttribute::bank), expected[p][0]) << p;
        EXPECT_EQ(read.presetValue(p, BuilderAttribute::presetNumber), expected[p][1]) << p;
    }
    EXPECT_EQ(read.builder.getText({ElementKind::preset, 4}, BuilderAttribute::name), "Second");
    // Unnamed, and without regions: still an instrument and a preset.
    EXPECT_EQ(read.builder.getText({ElementKind::instrument, 5}, BuilderAttribute::name), "instrument 6");
    EXPECT_EQ(read.zoneCount(5), 0u);
}

TEST(DlsImport, FullBankGivesDuplicates)
{
    std::string instruments;
    // 130 instruments all at bank 0, program 0: the first 128 take programs 0 to 127, after which
    // the bank is full.
    for (int i = 0; i < 130; ++i)
        instruments += dls::instrument(dls::insh(0, 0));
    ImportDls read(dls::file(list("lins", instruments)));
    ASSERT_EQ(read.count(ElementKind::preset), 130u);
    EXPECT_EQ(read.presetValue(127, BuilderAttribute::presetNumber), 127);
    // With no free program left, the extra presets keep program 0 as duplicates.
    EXPECT_EQ(read.presetValue(128, BuilderAttribute::presetNumber), 0);
    EXPECT_EQ(read.presetValue(129, BuilderAttribute::presetNumber), 0);
}

TEST(DlsImport, RegionsFindTheirWaves)
{
    // The pool table cues wave 1 for index 0; index 1 has no cue but names wave 1 by
    // position; index 5 names nothing.
    const std::string wave0 = monoWave(4), wave1 = monoWave(6);
    const std::string regions = dls::region(dls::rgnh(0, 9) + dls::wlnk(0)) + dls::region(dls::rgnh(10, 19) + dls::wlnk(1))
                              + dls::region(dls::rgnh(20, 29) + dls::wlnk(5));
    // The pool table's only cue is wave 0's size, which is where wave 1 starts in the pool.
    ImportDls read(dls::file(dls::ptbl({static_cast<uint32_t>(wave0.size())}) + oneInstrument(regions)
                             + dls::wvpl({wave0, wave1})));
    // The region naming index 5 finds no wave and makes no zone, so only two zones remain.
    ASSERT_EQ(read.zoneCount(0), 2u);
    EXPECT_EQ(read.generator(0, 0, gen::sampleID), 1);
    EXPECT_EQ(read.generator(0, 1, gen::sampleID), 1);

    // A pool table cue that matches no wave falls back to the position too.
    ImportDls stray(dls::file(dls::ptbl({12345}) + oneInstrument(dls::region(dls::wlnk(0))) + dls::wvpl({wave0})));
    EXPECT_EQ(stray.generator(0, 0, gen::sampleID), 0);
}

TEST(DlsImport, SharedModulatorsMoveToTheGlobalZone)
{
    // CC1 -> pitch from the instrument's articulation reaches both zones and becomes global;
    // the third region's own articulation has another amount and keeps it in its zone.
    const Block cc1ToPitch{0x0081, 0, 0x0003, 0, 50 << 16};
    // Same source and destination as cc1ToPitch but with amount 20, so it does not match the
    // shared one.
    const Block louder{0x0081, 0, 0x0003, 0, 20 << 16};
    const std::string regions = dls::region(dls::wlnk(0)) + dls::region(dls::wlnk(0));
    ImportDls shared(dls::file(oneInstrument(regions, dls::lart({cc1ToPitch})) + dls::wvpl({monoWave(4)})));
    auto model = SynthSoundfontFile::loadFromBuilder(shared.builder, &shared.memory);
    const ISynthInstPrst* instrument = model->instrument(0);
    const ISynthZone* global = instrument->globalZone();
    // CC1 becomes a modulator of fine tune with amount 50 (50 << 16 in 16.16). The DLS default
    // modulators follow it, with indices 1 to 5.
    ASSERT_EQ(global->modulatorCount(), 6); // CC1 -> fine tune and the five DLS defaults
    EXPECT_EQ(global->modulator(0)->source, SourceWord::make(0, false, false, true, 1));
    EXPECT_EQ(global->modulator(0)->destination, gen::fineTune);
    EXPECT_EQ(global->modulator(0)->amount, 50);
    for (int m = 0; m < 5; ++m)
    {
        EXPECT_EQ(global->modulator(m + 1)->source, getDlsDefaultModulators()[m].source);
        EXPECT_EQ(global->modulator(m + 1)->index, m + 1);
    }
    // Once the modulator is lifted into the global zone, no copy stays in the zones.
    EXPECT_EQ(instrument->zone(0)->modulatorCount(), 0);

    // The third region's own articulation replaces the instrument's, so CC1 at 50 no longer
    // reaches every zone and stays per zone.
    const std::string mixed = regions + dls::region(dls::wlnk(0) + dls::lart({louder}));
    ImportDls own(dls::file(oneInstrument(mixed, dls::lart({cc1ToPitch})) + dls::wvpl({monoWave(4)})));
    auto ownModel = SynthSoundfontFile::loadFromBuilder(own.builder, &own.memory);
    const ISynthInstPrst* ownInstrument = ownModel->instrument(0);
    EXPECT_EQ(ownInstrument->globalZone()->modulatorCount(), 5);
    ASSERT_EQ(ownInstrument->zone(0)->modulatorCount(), 1);
    EXPECT_EQ(ownInstrument->zone(0)->modulator(0)->amount, 50);
    // Modulator indices go on across zones: the five global ones are 0 to 4, so zone 0 gets 5 and
    // zone 1 gets 6.
    EXPECT_EQ(ownInstrument->zone(0)->modulator(0)->index, 5); // numbered after the global ones
    EXPECT_EQ(ownInstrument->zone(1)->modulator(0)->index, 6);
    ASSERT_EQ(ownInstrument->zone(2)->modulatorCount(), 1);
    EXPECT_EQ(ownInstrument->zone(2)->modulator(0)->amount, 20);
}

TEST(DlsImport, DeepWavesMarkTheSoundfont)
{
    // A single 24-bit wave sets the soundfont's bit depth to 24; a file of only 16-bit waves
    // leaves it unset.
    ImportDls deep(dls::file(dls::wvpl({monoWave(4), monoWave(4, "", 24)})));
    EXPECT_EQ(deep.builder.get({ElementKind::soundfont}, BuilderAttribute::soundfontBitDepth).asUnsigned32(), 24u);
    EXPECT_EQ(deep.sampleValue(1, BuilderAttribute::bitsPerSample), 24u);
    ImportDls shallow(dls::file(dls::wvpl({monoWave(4)})));
    EXPECT_FALSE(shallow.builder.isSet({ElementKind::soundfont}, BuilderAttribute::soundfontBitDepth));
}

TEST(DlsImport, LoadedModelPlaysTheWaveData)
{
    // Includes both 16-bit extremes so that any change in the copied data would show.
    const std::vector<int32_t> frames = {0, 1000, -1000, 32767, -32768, 5};
    // The loop starts at 1 with length 4, so the loaded loop end is 5. The sample's root key is
    // 64.
    const std::string wave = dls::pcmWave(1, 16, frames, dls::wsmp(64, 0, 0, {{0, 1, 4}}) + dls::info({{"INAM", "Tone"}}));
    const std::string bytes = dls::file(dls::info({{"INAM", "Bank"}}) + oneInstrument(dls::region(dls::wlnk(0)))
                                        + dls::wvpl({wave}));
    Sf2Reader::MemorySource memory(bytes.data(), bytes.size());
    std::string error;
    const auto model = SynthSoundfontFile::loadDls(memory, "", error);
    ASSERT_TRUE(model) << error;
    EXPECT_EQ(model->getInfo("INAM"), "Bank");
    ASSERT_EQ(model->sampleCount(), 1);
    const ISynthSample& sample = *model->sample(0);
    EXPECT_EQ(sample.length(), 6u);
    EXPECT_EQ(sample.rootKey(), 64u);
    EXPECT_EQ(sample.loopStart(), 1u);
    EXPECT_EQ(sample.loopEnd(), 5u);
    int length = 0;
    int16_t* data16 = nullptr;
    uint8_t* data24 = nullptr;
    // Fills length and the 16-bit data pointer; each value must equal the written frame.
    sample.getData(length, data16, data24, false);
    ASSERT_EQ(length, 6);
    for (int i = 0; i < length; ++i)
        EXPECT_EQ(data16[i], frames[i]);
    ASSERT_EQ(model->presetCount(), 1);
    // The instrument has no INAM, so the preset takes the importer's default name.
    EXPECT_EQ(model->getPresetName(0), "instrument 1");

    // A well-formed RIFF header of form WAVE: loadDls returns no model and puts the reason in
    // error.
    std::string notDls = "RIFF\4\0\0\0WAVE";
    Sf2Reader::MemorySource wrong(notDls.data(), notDls.size());
    EXPECT_FALSE(SynthSoundfontFile::loadDls(wrong, "", error));
    EXPECT_EQ(error, "this is not a DLS file");
}
} // namespace
