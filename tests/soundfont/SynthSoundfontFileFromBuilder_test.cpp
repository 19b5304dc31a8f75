/*
 * Checks the model that SynthSoundfontFile::loadFromBuilder makes from a Builder: INFO texts,
 * instruments and presets with their global and local zones, generators, modulators and sample
 * data. Sample data comes from a file named by the sample's path, read through SoundFile one
 * channel per sample. It can also come from a DLS wave at a byte offset in the source passed as
 * the second argument. A sample whose data cannot be read stays in the model with its header
 * attributes and no frames.
 */
#include <gtest/gtest.h>
#include <sndfile.h>

#include "soundfont/SynthSoundfontFileBuilder.h"
#include "tests/support/RiffBytes.h"
#include "tests/support/SampleFileWriter.h"
#include "tests/support/TestPaths.h"

namespace
{
using Builder = SynthSoundfontFile::Builder;
namespace K = ElementKind;
namespace A = BuilderAttribute;

AttributeValue u32(uint32_t v)
{
    return AttributeValue::fromUnsigned32(v);
}

// Rebuilds each 24-bit frame from the split buffers as high*256 plus the low byte, counting a null
// low buffer as 0. A sample with no data gives an empty vector.
std::vector<int32_t> dataOf(const ISynthSample& sample)
{
    int length = 0;
    int16_t* high = nullptr;
    uint8_t* low = nullptr;
    sample.getData(length, high, low, false);
    std::vector<int32_t> values;
    for (int i = 0; i < length; ++i)
        values.push_back(high[i] * 256 + (low ? low[i] : 0));
    return values;
}

// Adds a sample with the given numeric attributes and its path text, which stays empty for DLS
// samples, and returns its index.
int addSample(Builder& builder, const std::map<int, uint32_t>& attributes, const std::string& path = "")
{
    const int index = builder.add({K::sample});
    for (const auto& [id, value] : attributes)
        builder.set({K::sample, index}, id, u32(value));
    builder.setText({K::sample, index}, A::samplePath, path);
    return index;
}

TEST(SynthSoundfontFileFromBuilder, TextsElementsZonesAndGenerators)
{
    Builder builder;
    const ElementId root{K::soundfont};
    builder.setText(root, A::name, "Test kit");
    builder.setText(root, A::copyright, "(c) nobody");
    // Neither an empty comment nor the root's sample path becomes an INFO text, so only three
    // entries remain.
    builder.setText(root, A::comment, "");
    builder.setText(root, A::software, "tests");
    builder.setText(root, A::samplePath, "not an INFO text");

    builder.add({K::instrument});
    builder.setText({K::instrument, 0}, A::name, "Keys");
    // Generator 8 set on the instrument element lands in its global zone. The presetNumber on the
    // next line is dropped, so the instrument reports -1 for both numbering fields.
    builder.set({K::instrument, 0}, 8, u32(5000));
    builder.set({K::instrument, 0}, A::presetNumber, u32(3)); // instruments have no numbering
    builder.add({K::instrumentZone, 0});
    // A range value from 0 to 63, read back through rangeHigh.
    builder.set({K::instrumentZone, 0, 0}, 43, AttributeValue::fromRange(0, 63));
    builder.set({K::instrumentZone, 0, 0}, 53, u32(0));
    builder.add({K::instrumentZoneModulator, 0, 0});
    builder.set({K::instrumentZoneModulator, 0, 0, 0}, A::modulatorDestination, u32(8));

    builder.add({K::preset});
    builder.setText({K::preset, 0}, A::name, "Piano");
    builder.set({K::preset, 0}, A::presetNumber, u32(5));
    builder.set({K::preset, 0}, A::bank, u32(128));
    builder.add({K::presetZone, 0});
    builder.set({K::presetZone, 0, 0}, 41, u32(0));
    // A second preset without numbering loads as bank 0, preset 0.
    builder.add({K::preset});

    const auto model = SynthSoundfontFile::loadFromBuilder(builder, nullptr);
    EXPECT_EQ(model->getInfoTexts(), (std::map<std::string, std::string>{
                                         {"INAM", "Test kit"}, {"ICOP", "(c) nobody"}, {"ISFT", "tests"}}));

    ASSERT_EQ(model->instrumentCount(), 1);
    const ISynthInstPrst* keys = model->instrument(0);
    EXPECT_EQ(keys->presetNumber(), -1);
    EXPECT_EQ(keys->bank(), -1);
    ASSERT_EQ(keys->zoneCount(), 1);
    std::vector<int> globalSet, zoneSet;
    // Collects the generators flagged as set, in the global zone and in zone 0.
    for (int g = 0; g < kGeneratorCount; ++g)
    {
        if (keys->globalZone()->generatorFlags()[g])
            globalSet.push_back(g);
        if (keys->zone(0)->generatorFlags()[g])
            zoneSet.push_back(g);
    }
    EXPECT_EQ(globalSet, std::vector<int>{8});
    EXPECT_EQ(zoneSet, (std::vector<int>{43, 53}));
    EXPECT_EQ(keys->globalZone()->generatorValues()[8].asUnsigned16(), 5000);
    EXPECT_EQ(keys->zone(0)->generatorValues()[43].rangeHigh(), 63);
    ASSERT_EQ(keys->zone(0)->modulatorCount(), 1);
    EXPECT_EQ(keys->zone(0)->modulator(0)->destination, 8);

    ASSERT_EQ(model->presetCount(), 2);
    EXPECT_EQ(model->getPresetName(0), "Piano");
    EXPECT_EQ(model->preset(0)->presetNumber(), 5);
    EXPECT_EQ(model->preset(0)->bank(), 128);
    EXPECT_EQ(model->preset(0)->zone(0)->generatorFlags()[41], 1);
    EXPECT_EQ(model->preset(1)->presetNumber(), 0);
    EXPECT_EQ(model->preset(1)->bank(), 0);
    EXPECT_EQ(model->preset(1)->index(), 1);
    // A preset element given no generators leaves its global zone empty.
    for (int g = 0; g < kGeneratorCount; ++g)
        EXPECT_EQ(model->preset(0)->globalZone()->generatorFlags()[g], 0) << g;
}

// Sample files named by path are read through libsndfile, one channel each; a sample
// whose file does not give the data keeps its header values and plays nothing.
TEST(SynthSoundfontFileFromBuilder, SamplesFromFiles)
{
    const auto folder = testpaths::freshTempFolder("builder_samples");
    // Five 16-bit frames that include both extremes.
    ASSERT_TRUE(SampleFileWriter(SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1)
                    .intFrames({0, leftJustified16(1000), leftJustified16(-32768), leftJustified16(32767), leftJustified16(-5)})
                    .writeFile(folder / "mono16.wav"));
    // Channel 2 of the quad FLAC counts down from 0x123456 by 0x10101 per frame. The other
    // channels hold -ch, so reading the wrong channel shows.
    std::vector<int32_t> quad;
    for (int f = 0; f < 6; ++f)
        for (int ch = 0; ch < 4; ++ch)
            quad.push_back(leftJustified24(ch == 2 ? 0x123456 - f * 0x10101 : -ch));
    ASSERT_TRUE(SampleFileWriter(SF_FORMAT_FLAC | SF_FORMAT_PCM_24, 4).intFrames(quad).writeFile(folder / "quad 24.flac"));
    ASSERT_TRUE(SampleFileWriter(SF_FORMAT_WAV | SF_FORMAT_FLOAT, 2).floatFrames({0.1f, 0.5f, 0.2f, -1.0f}).writeFile(folder / "float.wav"));
    const std::string dir = folder.string() + "/";

    Builder builder;
    // Header values that the model reshapes: length 999 gives way to the file's 5 frames, and root
    // key 0x13C keeps only its low byte 0x3C. Pitch correction 0xF6 reads as the signed byte -10,
    // and link 0x10002 keeps its low 16 bits, 2.
    addSample(builder, {{A::sampleLength, 999}, {A::loopStart, 1}, {A::loopEnd, 4}, {A::sampleRate, 44100},
                        {A::rootKey, 0x13C}, {A::pitchCorrection, 0xF6}, {A::sampleLink, 0x10002}},
              dir + "mono16.wav");
    addSample(builder, {{A::sampleChannel, 2}, {A::sampleType, 4}}, dir + "quad 24.flac");
    addSample(builder, {{A::sampleChannel, 0x10001}}, dir + "float.wav"); // channel in the low 16 bits
    // Three samples must stay silent: a missing file, a path containing the byte 0xFF, which is
    // not UTF-8, and channel 1 of a mono file.
    addSample(builder, {{A::sampleLength, 1234}, {A::sampleRate, 22050}}, dir + "missing.wav");
    addSample(builder, {{A::sampleLength, 7}}, dir + "mono16\xff.wav");
    addSample(builder, {{A::sampleLength, 8}, {A::sampleChannel, 1}}, dir + "mono16.wav");

    const auto model = SynthSoundfontFile::loadFromBuilder(builder, nullptr);
    ASSERT_EQ(model->sampleCount(), 6);

    const ISynthSample& mono = *model->sample(0);
    EXPECT_EQ(dataOf(mono), (std::vector<int32_t>{0, 1000 * 256, -32768 * 256, 32767 * 256, -5 * 256}));
    EXPECT_EQ(mono.length(), 5u);
    EXPECT_EQ(mono.loopStart(), 1u);
    EXPECT_EQ(mono.loopEnd(), 4u);
    EXPECT_EQ(mono.sampleRate(), 44100u);
    EXPECT_EQ(mono.rootKey(), 0x3Cu);
    EXPECT_EQ(mono.pitchCorrection(), -10);
    EXPECT_EQ(mono.sampleLink(), 2u);
    // No sample type was set, and the model reports 1.
    EXPECT_EQ(mono.sampleType(), 1u);
    // The peak is 1.0 because -32768*256 is full scale, -8388608.
    EXPECT_FLOAT_EQ(mono.peakAmplitude(), 1.0f);

    const ISynthSample& third = *model->sample(1);
    std::vector<int32_t> expected;
    for (int f = 0; f < 6; ++f)
        expected.push_back(0x123456 - f * 0x10101);
    EXPECT_EQ(dataOf(third), expected);
    EXPECT_EQ(third.sampleType(), 4u);
    EXPECT_FLOAT_EQ(third.peakAmplitude(), 0x123456 / 8388608.0f); // all 24 bits count

    // Channel 1 of float.wav holds 0.5 and -1.0, scaled to 4194303 and -8388608 as in the
    // SoundFile float test.
    EXPECT_EQ(dataOf(*model->sample(2)), (std::vector<int32_t>{4194303, -8388608}));

    for (int silent : {3, 4, 5})
    {
        const ISynthSample& sample = *model->sample(silent);
        EXPECT_TRUE(dataOf(sample).empty()) << silent;
        EXPECT_EQ(sample.peakAmplitude(), 0.0f);
    }
    // Silent samples keep their header length and rate.
    EXPECT_EQ(model->sample(3)->length(), 1234u);
    EXPECT_EQ(model->sample(3)->sampleRate(), 22050u);
    EXPECT_EQ(model->sample(4)->length(), 7u);
    EXPECT_EQ(model->sample(5)->length(), 8u); // the file has no second channel
}

// DLS samples come from the waves of the source; one that cannot be read stays silent
// and the others still load.
TEST(SynthSoundfontFileFromBuilder, SamplesFromDlsWaves)
{
    // Stereo image: left 1 and 2, right -1 and -2.
    const std::string stereo = SampleFileWriter(SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2)
                                   .intFrames({leftJustified16(1), leftJustified16(-1), leftJustified16(2), leftJustified16(-2)})
                                   .writeImage();
    const std::string empty = SampleFileWriter(SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1).writeImage();
    ASSERT_FALSE(stereo.empty());
    ASSERT_FALSE(empty.empty());
    // The four-byte prefix puts the first wave list at offset 4 and the second at 4 +
    // waves.size().
    const std::string waves = riff::waveListOf(stereo);
    const std::string bytes = "head" + waves + riff::waveListOf(empty);
    Sf2Reader::MemorySource source(bytes.data(), bytes.size());

    Builder builder;
    // Channel 1 reads the right channel, and a sample with no channel gets the left. Offset 0
    // points at the prefix, which holds no wave, and the last offset names the empty wave.
    addSample(builder, {{A::dlsWaveOffset, 4}, {A::sampleChannel, 1}, {A::sampleLength, 50}});
    addSample(builder, {{A::dlsWaveOffset, 4}});
    addSample(builder, {{A::dlsWaveOffset, 0}, {A::sampleLength, 50}});
    addSample(builder, {{A::dlsWaveOffset, static_cast<uint32_t>(4 + waves.size())}, {A::sampleLength, 50}});

    const auto model = SynthSoundfontFile::loadFromBuilder(builder, &source);
    ASSERT_EQ(model->sampleCount(), 4);
    EXPECT_EQ(dataOf(*model->sample(0)), (std::vector<int32_t>{-256, -512}));
    // The wave's 2 frames replace the header length of 50.
    EXPECT_EQ(model->sample(0)->length(), 2u);
    EXPECT_EQ(dataOf(*model->sample(1)), (std::vector<int32_t>{256, 512}));
    EXPECT_TRUE(dataOf(*model->sample(2)).empty());
    EXPECT_EQ(model->sample(2)->length(), 50u);
    EXPECT_TRUE(dataOf(*model->sample(3)).empty());
    EXPECT_EQ(model->sample(3)->length(), 0u); // an empty wave is read as 0 frames
}
} // namespace
