/*
 * Checks the in-memory soundfont model without reading any file. An Element is built from a
 * hand-filled ElementRecord, and a Sample is built from a SampleHeader plus arrays passed in
 * through attachData. The tests pin how presets differ from instruments and that zones, generators
 * and modulators are copied. They also pin how the peak is scaled from 16- or 24-bit data, and
 * whether getData shares or copies its arrays.
 */
#include <gtest/gtest.h>

#include <memory>

#include "soundfont/SynthSoundfontFile.h"

namespace
{
using Sample = SynthSoundfontFile::Sample;

// Fills a global zone, one zone with a generator range and one modulator, and one
// default-constructed zone, so the test can tell copied settings from untouched ones.
ElementRecord recordWithTwoZones()
{
    ElementRecord record;
    record.name = "Piano";
    record.presetNumber = 5;
    record.bank = 3;
    record.globalZone.setGenerator(8, AttributeValue::fromSigned16(-1200));
    ZoneRecord first;
    first.setGenerator(43, AttributeValue::fromRange(10, 20));
    first.modulators.push_back({SourceWord::make(0, true, false, true, 7), 48, 0, 2, -300, 0});
    record.zones.push_back(first);
    record.zones.emplace_back();
    return record;
}

TEST(SynthSoundfontFileElement, InstrumentIgnoresPresetFieldsAndZonesAreCopied)
{
    const ElementRecord record = recordWithTwoZones();
    // The third argument picks preset or instrument; as an instrument, the record's preset number
    // and bank are dropped and reported as -1.
    const SynthSoundfontFile::Element instrument(record, 4, false);
    EXPECT_EQ(instrument.index(), 4);
    EXPECT_EQ(instrument.presetNumber(), -1);
    EXPECT_EQ(instrument.bank(), -1);
    EXPECT_FALSE(instrument.matchesAnyPreset());
    EXPECT_EQ(instrument.getName(), "Piano");

    const SynthSoundfontFile::Element preset(record, 0, true);
    EXPECT_EQ(preset.presetNumber(), 5);
    EXPECT_EQ(preset.bank(), 3);

    ASSERT_EQ(preset.zoneCount(), 2);
    const ISynthZone* global = preset.globalZone();
    ASSERT_NE(global, nullptr);
    EXPECT_TRUE(global->isActive());
    EXPECT_EQ(global->generatorFlags()[8], 1);
    EXPECT_EQ(global->generatorValues()[8].asSigned16(), -1200);

    const ISynthZone* first = preset.zone(0);
    EXPECT_EQ(first->generatorFlags()[43], 1);
    EXPECT_EQ(first->generatorValues()[43].rangeLow(), 10);
    EXPECT_EQ(first->generatorValues()[43].rangeHigh(), 20);
    ASSERT_EQ(first->modulatorCount(), 1);
    EXPECT_EQ(*first->modulator(0), record.zones[0].modulators[0]);

    const ISynthZone* empty = preset.zone(1);
    EXPECT_TRUE(empty->isActive());
    EXPECT_EQ(empty->modulatorCount(), 0);
    // Every generator of the default zone must be both unset and zero, across the whole
    // kGeneratorCount range.
    for (int g = 0; g < kGeneratorCount; ++g)
    {
        EXPECT_EQ(empty->generatorFlags()[g], 0) << g;
        EXPECT_EQ(empty->generatorValues()[g].asUnsigned32(), 0u) << g;
    }
}

// Gives each field a distinct value so every accessor can be checked; the length comes from the
// caller.
SynthSoundfontFile::SampleHeader header(uint32_t length)
{
    SynthSoundfontFile::SampleHeader h;
    h.length = length;
    h.sampleRate = 22050;
    h.loopStart = 1;
    h.loopEnd = 2;
    h.rootKey = 200;
    h.pitchCorrection = -7;
    h.sampleType = 0x8001;
    h.sampleLink = 9;
    return h;
}

std::unique_ptr<int16_t[]> words(std::initializer_list<int16_t> values)
{
    auto data = std::make_unique<int16_t[]>(values.size());
    std::copy(values.begin(), values.end(), data.get());
    return data;
}

std::unique_ptr<uint8_t[]> lowBytes(std::initializer_list<uint8_t> values)
{
    auto data = std::make_unique<uint8_t[]>(values.size());
    std::copy(values.begin(), values.end(), data.get());
    return data;
}

TEST(SynthSoundfontFileSample, PeakIsTheLargest24BitMagnitude)
{
    struct Case
    {
        const char* name;
        std::initializer_list<int16_t> data16;
        std::initializer_list<uint8_t> data24; // empty: 16-bit only
        float peak;
    };
    // The peak is the largest magnitude over all words, with each word shifted up 8 bits and its
    // low byte added when there is one, divided by 8388608. Example: -2 with 0xFF is -512 + 255 =
    // -257, giving 257 / 8388608; 0x7FFF with 0xFF is 8388607.
    const Case cases[] = {
        {"full-scale negative word", {0, -32768, 100}, {}, 1.0f},
        {"full-scale negative with low byte 0", {-32768, 5}, {0, 0xFF}, 1.0f},
        {"low byte adds to a positive word", {0x7FFF}, {0xFF}, 8388607.0f / 8388608.0f},
        {"low byte makes a negative word smaller", {-2}, {0xFF}, 257.0f / 8388608.0f},
        {"silence", {0, 0, 0}, {}, 0.0f},
    };
    for (const Case& c : cases)
    {
        Sample sample(header(99));
        const uint32_t count = static_cast<uint32_t>(c.data16.size());
        sample.attachData(words(c.data16), c.data24.size() ? lowBytes(c.data24) : nullptr, count);
        EXPECT_FLOAT_EQ(sample.peakAmplitude(), c.peak) << c.name;
        // After attachData the length is the number of attached words, not the 99 from the header.
        EXPECT_EQ(sample.length(), count) << c.name;
    }
}

TEST(SynthSoundfontFileSample, WithoutDataKeepsHeaderAndHandsOutNothing)
{
    Sample sample(header(1234));
    // Low bytes alone, with no 16-bit words, attach nothing: the sample keeps the header length of
    // 1234 and a peak of zero.
    sample.attachData(nullptr, lowBytes({1}), 1);
    EXPECT_EQ(sample.length(), 1234u);
    EXPECT_EQ(sample.sampleRate(), 22050u);
    EXPECT_EQ(sample.loopStart(), 1u);
    EXPECT_EQ(sample.loopEnd(), 2u);
    EXPECT_EQ(sample.rootKey(), 200u);
    EXPECT_EQ(sample.pitchCorrection(), -7);
    EXPECT_EQ(sample.sampleType(), 0x8001u);
    EXPECT_EQ(sample.sampleLink(), 9u);
    EXPECT_EQ(sample.peakAmplitude(), 0.0f);
    for (bool copy : {false, true})
    {
        int length = -1;
        // The out-parameters start as non-null junk, so the checks prove getData writes null and
        // zero in both copy modes.
        int16_t* data16 = reinterpret_cast<int16_t*>(1);
        uint8_t* data24 = reinterpret_cast<uint8_t*>(1);
        sample.getData(length, data16, data24, copy);
        EXPECT_EQ(length, 0);
        EXPECT_EQ(data16, nullptr);
        EXPECT_EQ(data24, nullptr);
    }
}

TEST(SynthSoundfontFileSample, GetDataSharesOrCopiesTheArraysItHas)
{
    Sample only16(header(0));
    only16.attachData(words({1, -2, 3}), nullptr, 3);
    int length = 0;
    int16_t* data16 = nullptr;
    uint8_t* data24 = nullptr;
    only16.getData(length, data16, data24, false);
    ASSERT_EQ(length, 3);
    const int16_t* own = data16;
    EXPECT_EQ(data24, nullptr);

    // With copy true the caller gets fresh arrays that it frees with delete[]. data24 stays null
    // when the sample has no low bytes.
    only16.getData(length, data16, data24, true);
    ASSERT_NE(data16, nullptr);
    EXPECT_NE(data16, own);
    EXPECT_EQ(data24, nullptr);
    EXPECT_EQ(data16[1], -2);
    EXPECT_EQ(data16[2], 3);
    delete[] data16;

    Sample with24(header(0));
    with24.attachData(words({4, 5}), lowBytes({0x10, 0x20}), 2);
    with24.getData(length, data16, data24, true);
    ASSERT_EQ(length, 2);
    ASSERT_NE(data24, nullptr);
    EXPECT_EQ(data16[1], 5);
    EXPECT_EQ(data24[1], 0x20);
    delete[] data16;
    delete[] data24;
}
} // namespace
