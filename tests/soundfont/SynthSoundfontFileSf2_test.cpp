/*
 * Drives SynthSoundfontFile::loadSf2 over SF2 and SF3 images that Sf2Writer builds in memory. Some
 * images are then patched with byteedits at offsets the writer records in chunkOffsets. Each test
 * loads its image through a MemorySource and checks info strings, bounds-checked lookups, sample
 * headers and data, 24-bit low bytes, controller lists and Ogg Vorbis decoding. Bad sample data
 * leaves only that sample silent while the file still loads; a damaged structure yields no model
 * and an error string.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "soundfont/SynthSoundfontFile.h"
#include "tests/support/ByteEdits.h"
#include "tests/support/Sf2Writer.h"
#include "tests/support/VorbisWriter.h"

namespace
{
using Bag = Sf2Writer::Bag;
using Modulator = Sf2Writer::Modulator;

std::unique_ptr<SynthSoundfontFile> load(const std::string& bytes, std::string& error)
{
    Sf2Reader::MemorySource source(bytes.data(), bytes.size());
    return SynthSoundfontFile::loadSf2(source, error);
}

// For bytes expected to load: a failure marks the test failed with the reader's error and returns
// null, which callers stop on with ASSERT_TRUE.
std::unique_ptr<SynthSoundfontFile> loadOrFail(const std::string& bytes)
{
    std::string error;
    auto model = load(bytes, error);
    EXPECT_TRUE(model) << error;
    return model;
}

struct Data
{
    // Starts at -1 so that a getData call which never writes the length is not mistaken for an
    // empty sample.
    int length = -1;
    int16_t* data16 = nullptr;
    uint8_t* data24 = nullptr;
};

// Asks for the sample's own arrays without copying, so the caller must not free the pointers.
Data dataOf(const ISynthSample* sample)
{
    Data d;
    sample->getData(d.length, d.data16, d.data24, false);
    return d;
}

TEST(SynthSoundfontFileSf2, ModelHoldsTheFileAndRefusesOutOfRangeLookups)
{
    Sf2Writer writer = Sf2Writer::minimal();
    writer.info.push_back({"ICOP", Sf2Writer::zstr("(c) nobody")});
    // The second preset copies the first and then changes name, number and bank, so the lookups
    // below can tell the two apart.
    writer.presets.push_back(writer.presets[0]);
    writer.presets[1].name = "Second";
    writer.presets[1].preset = 12;
    writer.presets[1].bank = 128;
    auto model = loadOrFail(writer.build());
    ASSERT_TRUE(model);

    EXPECT_EQ(model->getInfo("INAM"), "Fixture");
    EXPECT_EQ(model->getInfo("ICOP"), "(c) nobody");
    // Asking for ifil or ISFT yields an empty string.
    EXPECT_EQ(model->getInfo("ifil"), "");
    EXPECT_EQ(model->getInfo("ISFT"), "");

    ASSERT_EQ(model->presetCount(), 2);
    ASSERT_EQ(model->instrumentCount(), 1);
    ASSERT_EQ(model->sampleCount(), 1);
    EXPECT_EQ(model->getPresetName(1), "Second");
    // Both -1 and the count itself are refused: the lookups return null or an empty name.
    for (int bad : {-1, 2})
    {
        EXPECT_EQ(model->getPresetName(bad), "") << bad;
        EXPECT_EQ(model->preset(bad), nullptr) << bad;
        EXPECT_EQ(model->presetAt(bad), nullptr) << bad;
    }
    for (int bad : {-1, 1})
    {
        EXPECT_EQ(model->instrument(bad), nullptr) << bad;
        EXPECT_EQ(model->instrumentAt(bad), nullptr) << bad;
        EXPECT_EQ(model->sample(bad), nullptr) << bad;
    }

    const ISynthInstPrst* second = model->presetAt(1);
    EXPECT_EQ(second->index(), 1);
    EXPECT_EQ(second->presetNumber(), 12);
    EXPECT_EQ(second->bank(), 128);
    ASSERT_EQ(second->zoneCount(), 1);
    EXPECT_EQ(second->zone(0)->generatorFlags()[41], 1);
    EXPECT_EQ(second->zone(0)->generatorValues()[41].asUnsigned16(), 0);

    const ISynthInstPrst* instrument = model->instrument(0);
    EXPECT_EQ(instrument->presetNumber(), -1);
    EXPECT_EQ(instrument->bank(), -1);
    EXPECT_EQ(instrument->zone(0)->generatorValues()[53].asUnsigned16(), 0);

    const ISynthSample* sample = model->sample(0);
    EXPECT_EQ(sample->length(), 200u);
    EXPECT_EQ(sample->loopStart(), 50u);
    EXPECT_EQ(sample->loopEnd(), 150u);
    EXPECT_EQ(sample->sampleRate(), 44100u);
    EXPECT_EQ(sample->rootKey(), 60u);
    EXPECT_EQ(sample->sampleType(), 1u);
    const Data d = dataOf(sample);
    ASSERT_EQ(d.length, 200);
    EXPECT_EQ(d.data24, nullptr);
    // The minimal fixture's sample is a 200-word Sf2Writer::sine. Its peak is the largest
    // magnitude divided by 32768.
    const auto expected = Sf2Writer::sine(200, 50.0);
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), d.data16));
    int largest = 0;
    for (int16_t v : expected)
        largest = std::max(largest, std::abs(int{v}));
    EXPECT_FLOAT_EQ(sample->peakAmplitude(), static_cast<float>(largest) / 32768.0f);
}

TEST(SynthSoundfontFileSf2, Sm24GivesEverySampleItsLowBytes)
{
    Sf2Writer writer = Sf2Writer::minimal();
    writer.samples[0].data = {100, -32768, 5};
    writer.samples[0].data24 = {0x01, 0x00, 0xFE};
    writer.samples.push_back(writer.samples[0]);
    writer.samples[1].data = {1000, -1000};
    // Once the file has an sm24 chunk, a sample written without low bytes still gets a low-byte
    // array, filled with zeros.
    writer.samples[1].data24.clear(); // written as zeros
    auto model = loadOrFail(writer.build());
    ASSERT_TRUE(model);

    const Data first = dataOf(model->sample(0));
    ASSERT_EQ(first.length, 3);
    ASSERT_NE(first.data24, nullptr);
    EXPECT_EQ(first.data16[1], -32768);
    EXPECT_EQ(first.data24[0], 0x01);
    EXPECT_EQ(first.data24[2], 0xFE);
    // -32768 with low byte 0 is -8388608 in 24 bits, a full-scale magnitude, so the peak is
    // exactly 1.
    EXPECT_FLOAT_EQ(model->sample(0)->peakAmplitude(), 1.0f);

    const Data second = dataOf(model->sample(1));
    ASSERT_EQ(second.length, 2);
    ASSERT_NE(second.data24, nullptr);
    EXPECT_EQ(second.data24[0], 0);
    EXPECT_EQ(second.data16[1], -1000);
}

// A sample's end is rewritten so that its range leaves the file (or only its 24-bit range
// does); that sample loads silent with its header values, the others load, no error.
TEST(SynthSoundfontFileSf2, SamplesWhoseDataIsOutOfRangeStaySilent)
{
    Sf2Writer writer = Sf2Writer::minimal();
    // Makes three copies of the first sample. The second is lengthened so its end can be pushed
    // toward the end of the file, and the first gets 200 low bytes so the file carries sm24.
    writer.samples.resize(3, writer.samples[0]);
    writer.samples[1].data = Sf2Writer::sine(1200, 40.0);
    writer.samples[0].data24.assign(200, 7);
    std::string bytes = writer.build();
    const size_t shdr = writer.chunkOffsets.at("shdr") + 8;
    // The second shdr record begins 46 bytes into the chunk data. The field 20 bytes into it is
    // read here as its start, and the field at 24 is rewritten below.
    const uint32_t secondStart = byteedits::getU32(bytes, shdr + 46 + 20);

    // 16-bit words from the second sample's start to the end of the file, nearly: the 16-bit
    // range fits, the 24-bit range (which starts 2 bytes per word further on) does not.
    const uint64_t wordsToEnd = (bytes.size() - (writer.chunkOffsets.at("smpl") + 8 + 2 * uint64_t{secondStart})) / 2;
    std::string only24Bad = bytes;
    byteedits::putU32(only24Bad, shdr + 46 + 24, secondStart + static_cast<uint32_t>(wordsToEnd));
    byteedits::putU32(only24Bad, shdr + 2 * 46 + 24, 0xFFFFFF00); // third: far past the end

    auto model = loadOrFail(only24Bad);
    ASSERT_TRUE(model);
    EXPECT_EQ(dataOf(model->sample(0)).length, 200);
    for (int i : {1, 2})
    {
        const ISynthSample* sample = model->sample(i);
        const Data d = dataOf(sample);
        EXPECT_EQ(d.length, 0) << i;
        EXPECT_EQ(d.data16, nullptr) << i;
        EXPECT_EQ(sample->peakAmplitude(), 0.0f) << i;
        // The header length stays as written, above 1000, even though no data was attached.
        EXPECT_GT(sample->length(), 1000u) << i; // header length kept
    }

    // Without sm24 a 16-bit range that ends exactly at the end of the file loads.
    writer.samples[0].data24.clear();
    bytes = writer.build();
    const uint64_t wordsToEndWithout24 =
        (bytes.size() - (writer.chunkOffsets.at("smpl") + 8 + 2 * uint64_t{secondStart})) / 2;
    byteedits::putU32(bytes, writer.chunkOffsets.at("shdr") + 8 + 46 + 24,
                      secondStart + static_cast<uint32_t>(wordsToEndWithout24));
    model = loadOrFail(bytes);
    ASSERT_TRUE(model);
    // The rewritten end is accepted here, and the loaded length equals the word count up to the
    // last byte of the file.
    EXPECT_EQ(dataOf(model->sample(1)).length, static_cast<int>(wordsToEndWithout24));
}

TEST(SynthSoundfontFileSf2, EmptySampleHasNoData)
{
    Sf2Writer writer = Sf2Writer::minimal();
    writer.samples[0].data.clear();
    auto model = loadOrFail(writer.build());
    ASSERT_TRUE(model);
    EXPECT_EQ(model->sample(0)->length(), 0u);
    EXPECT_EQ(dataOf(model->sample(0)).data16, nullptr);
}

TEST(SynthSoundfontFileSf2, ControllerListCollectsControllerSourcesInstrumentsFirst)
{
    // The writer's source operators are compared at the end with SourceWord::make built from the
    // same arguments, so the check does not depend on how either packs its bits.
    const uint16_t cc1 = Sf2Writer::sourceOperator(0, false, true, true, 1);
    const uint16_t cc7 = Sf2Writer::sourceOperator(1, true, false, true, 7);
    const uint16_t velocity = Sf2Writer::sourceOperator(1, false, true, false, 2);
    Sf2Writer writer = Sf2Writer::minimal();
    writer.presets[0].bags = {Bag{{}, {Modulator{cc7, 8, 100, 0, 0}}}, Bag{{{41, 0}}, {}}};
    writer.instruments[0].bags = {
        Bag{{}, {Modulator{velocity, 8, 100, cc1, 0}}},
        Bag{{{53, 0}}, {Modulator{cc7, 8, 100, cc1, 0}, Modulator{velocity, 48, 960, 0, 0}}},
    };
    auto model = loadOrFail(writer.build());
    ASSERT_TRUE(model);
    const uint16_t word1 = SourceWord::make(0, false, true, true, 1);
    const uint16_t word7 = SourceWord::make(1, true, false, true, 7);
    // Instrument modulators come before preset ones, each modulator's source before its amount
    // source, and repeats are kept. Trace: the instrument's first bag gives cc1, its second gives
    // cc7 then cc1, and the preset adds cc7. Velocity never appears.
    EXPECT_EQ(model->getControllers(), (std::vector<uint16_t>{word1, word7, word1, word7}));
}

// A sine of amplitude 16000 whose frequency rises from 220 Hz at 44100 Hz, so the decoded peak
// should be near 16000 / 32768.
std::vector<int16_t> chirp(size_t count)
{
    std::vector<int16_t> data(count);
    for (size_t i = 0; i < count; ++i)
    {
        const double t = static_cast<double>(i) / 44100.0;
        data[i] = static_cast<int16_t>(std::lround(16000.0 * std::sin(2.0 * M_PI * (220.0 + 200.0 * t) * t)));
    }
    return data;
}

Sf2Writer sf3WithStream(const std::string& ogg)
{
    Sf2Writer writer = Sf2Writer::minimal();
    writer.versionMajor = 3;
    writer.samples[0].ogg = ogg;
    // The second, uncompressed sample shows that PCM samples still load next to a compressed one.
    writer.samples.push_back(Sf2Writer::minimal().samples[0]); // an uncompressed one besides
    return writer;
}

TEST(SynthSoundfontFileSf2, Sf3SamplesAreDecodedFromOggVorbis)
{
    const std::vector<int16_t> original = chirp(20000);
    const std::string ogg = vorbiswriter::encode(original, 1, 44100);
    auto model = loadOrFail(sf3WithStream(ogg).build());
    ASSERT_TRUE(model);

    const ISynthSample* sample = model->sample(0);
    EXPECT_EQ(sample->length(), 20000u); // decoded samples, not the stream's byte size
    EXPECT_EQ(sample->sampleType(), 1u);
    const Data d = dataOf(sample);
    ASSERT_EQ(d.length, 20000);
    EXPECT_EQ(d.data24, nullptr);
    double error = 0, signal = 0;
    for (size_t i = 0; i < original.size(); ++i)
    {
        error += std::pow(d.data16[i] - original[i], 2);
        signal += std::pow(original[i], 2);
    }
    // This is the signal-to-noise ratio in decibels; lossy decoding passes while it stays above 20
    // dB.
    EXPECT_GT(10 * std::log10(signal / error), 20.0); // decoded close to the original
    EXPECT_NEAR(sample->peakAmplitude(), 16000.0 / 32768.0, 0.05);

    EXPECT_EQ(dataOf(model->sample(1)).length, 200); // SF3 PCM: byte offsets, halved length
    EXPECT_EQ(dataOf(model->sample(1)).data16[1], Sf2Writer::sine(200, 50.0)[1]);
}

// Streams that cannot be decoded as one mono sample leave the sample silent with its header
// length (the stream's byte size); the file still loads.
TEST(SynthSoundfontFileSf2, UndecodableSf3SamplesStaySilent)
{
    const std::vector<int16_t> mono = chirp(8000);
    std::vector<int16_t> stereo(2 * mono.size());
    for (size_t i = 0; i < mono.size(); ++i)
        stereo[2 * i] = stereo[2 * i + 1] = mono[i];
    const std::string good = vorbiswriter::encode(mono, 1, 44100);

    // Each stream fails in its own way: it is not Ogg, it ends early, it has two channels, or it
    // decodes to no samples.
    const std::pair<const char*, std::string> cases[] = {
        {"not Ogg", std::string(500, 'x')},
        {"cut short", good.substr(0, good.size() / 3)},
        {"stereo", vorbiswriter::encode(stereo, 2, 44100)},
        {"no samples", vorbiswriter::encode({}, 1, 44100)},
    };
    for (const auto& [what, stream] : cases)
    {
        auto model = loadOrFail(sf3WithStream(stream).build());
        ASSERT_TRUE(model) << what;
        const ISynthSample* sample = model->sample(0);
        EXPECT_EQ(dataOf(sample).length, 0) << what;
        EXPECT_EQ(dataOf(sample).data16, nullptr) << what;
        // No decoded length replaced the header's, so the length stays the stream's byte size.
        EXPECT_EQ(sample->length(), stream.size()) << what;
        EXPECT_EQ(sample->peakAmplitude(), 0.0f) << what;
        EXPECT_EQ(dataOf(model->sample(1)).length, 200) << what;
    }
}

// A last page that claims billions of samples must not make the loader allocate for them
// (the test binary refuses allocations of 1 GiB): the sample is silent or holds what the
// packets really decode to.
TEST(SynthSoundfontFileSf2, CraftedGranulePositionsCostOnlyWhatDecodes)
{
    const std::string good = vorbiswriter::encode(chirp(8000), 1, 44100);
    // The claimed totals are 2^33, about four billion, about two billion, and 9000, which only
    // slightly exceeds the real 8000.
    for (int64_t granule : {int64_t{1} << 33, int64_t{0xF0000000}, int64_t{0x7FFFFFF0}, int64_t{9000}})
    {
        std::string stream = good;
        vorbiswriter::setLastGranule(stream, granule);
        auto model = loadOrFail(sf3WithStream(stream).build());
        ASSERT_TRUE(model) << granule;
        // The 4096 of slack over the 8000 encoded samples bounds what the packets can really
        // yield.
        EXPECT_LE(dataOf(model->sample(0)).length, 8000 + 4096) << granule;
    }
}

TEST(SynthSoundfontFileSf2, ReaderErrorsComeThroughWithoutAModel)
{
    std::string error;
    EXPECT_EQ(load("", error), nullptr);
    EXPECT_EQ(error, "invalid header");
    Sf2Writer writer = Sf2Writer::minimal();
    const std::string bytes = writer.build();
    // The image is cut 10 bytes into the phdr chunk, 8 for its header and 2 of data. The reader's
    // message comes through unchanged.
    EXPECT_EQ(load(bytes.substr(0, writer.chunkOffsets.at("phdr") + 10), error), nullptr);
    EXPECT_EQ(error, "corrupted file (pdta)");
}
} // namespace
