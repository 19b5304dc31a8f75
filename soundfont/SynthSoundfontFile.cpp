/*
 * Builds the read-only objects a synthesiser reads from a loaded soundfont: elements with their
 * zones, and samples that own their 16-bit data and an optional array of low bytes for 24-bit
 * data. addElements turns element records into Element objects, and each Element owns heap-held
 * zones copied from its zone records. A sample is constructed from header values; attachData then
 * hands it its arrays and computes its peak. getData gives those arrays out either in place or as
 * fresh copies. Index lookups return null outside the stored lists.
 */
#include "soundfont/SynthSoundfontFile.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

namespace
{
// Largest |24-bit value| over the data, scaled so that -2^23 gives exactly 1.0.
float computePeak(const int16_t* data16, const uint8_t* data24, uint32_t count)
{
    int32_t largest = 0;
    // Each sample is the high 16 bits times 256 plus the unsigned low byte. For example, data16 -1
    // with data24 255 gives -256 + 255 = -1, magnitude 1. data16 -32768 without low bytes gives
    // 8388608, which is a peak of exactly 1.0.
    if (data24)
    {
        for (uint32_t i = 0; i < count; ++i)
            largest = std::max(largest, std::abs(data16[i] * 256 + data24[i]));
    }
    else
    {
        for (uint32_t i = 0; i < count; ++i)
            largest = std::max(largest, std::abs(data16[i] * 256));
    }
    return static_cast<float>(largest) * (1.0f / 8388608.0f);
}
} // namespace

SynthSoundfontFile::Zone::Zone(const ZoneRecord& record) : modulators(record.modulators)
{
    std::memcpy(flags, record.flags, sizeof flags);
    std::memcpy(values, record.values, sizeof values);
}

SynthSoundfontFile::Element::Element(const ElementRecord& record, int index, bool isPreset)
    : name(record.name),
      position(index),
      program(isPreset ? record.presetNumber : -1),
      bankNumber(isPreset ? record.bank : -1),
      global(record.globalZone)
{
    // Each zone is held on the heap, so the pointer zone() returns stays tied to the Zone object
    // rather than to the vector's storage.
    zones.reserve(record.zones.size());
    for (const ZoneRecord& zoneRecord : record.zones)
        zones.push_back(std::make_unique<Zone>(zoneRecord));
}

SynthSoundfontFile::Sample::Sample(const SampleHeader& header)
    : sampleLength(header.length),
      rate(header.sampleRate),
      loopBegin(header.loopStart),
      loopFinish(header.loopEnd),
      root(header.rootKey),
      correction(header.pitchCorrection),
      type(header.sampleType),
      link(header.sampleLink)
{
}

void SynthSoundfontFile::Sample::attachData(std::unique_ptr<int16_t[]> data16,
                                            std::unique_ptr<uint8_t[]> data24, uint32_t count)
{
    // Both arrays are taken over first, so a low-byte array passed with a null data16 is still
    // owned here and is released by the reset below.
    samples24 = std::move(data24);
    samples16 = std::move(data16);
    if (!samples16)
    {
        samples24.reset();
        dataLength = 0;
        peak = 0.0f;
        return;
    }
    // dataLength is what getData reports and what the peak scan covers. sampleLength, the value
    // length() returns, is overwritten so the two agree once data exists.
    dataLength = count;
    sampleLength = count;
    peak = computePeak(samples16.get(), samples24.get(), dataLength);
}

// With copy false, the returned pointers still belong to the sample. With copy true, the caller
// receives new[] arrays, and data24 stays null when the sample has no low bytes.
void SynthSoundfontFile::Sample::getData(int& length, int16_t*& data16, uint8_t*& data24, bool copy) const
{
    length = static_cast<int>(dataLength);
    data16 = nullptr;
    data24 = nullptr;
    if (dataLength == 0)
        return;
    if (!copy)
    {
        data16 = samples16.get();
        data24 = samples24.get();
        return;
    }
    data16 = new (std::nothrow) int16_t[dataLength];
    if (samples24)
        data24 = new (std::nothrow) uint8_t[dataLength];
    if (!data16 || (samples24 && !data24))
    {
        // Out of memory: the caller sees a sample without data rather than an exception.
        delete[] data16;
        delete[] data24;
        data16 = nullptr;
        data24 = nullptr;
        length = 0;
        return;
    }
    std::memcpy(data16, samples16.get(), dataLength * sizeof(int16_t));
    if (data24)
        std::memcpy(data24, samples24.get(), dataLength);
}

const ISynthSample* SynthSoundfontFile::sample(int index) const
{
    return index >= 0 && index < sampleCount() ? samples[index].get() : nullptr;
}

const ISynthInstPrst* SynthSoundfontFile::instrument(int index) const
{
    return index >= 0 && index < instrumentCount() ? instruments[index].get() : nullptr;
}

const ISynthInstPrst* SynthSoundfontFile::preset(int index) const
{
    return index >= 0 && index < presetCount() ? presets[index].get() : nullptr;
}

std::string SynthSoundfontFile::getInfo(const std::string& chunkId) const
{
    const auto found = info.find(chunkId);
    return found == info.end() ? std::string() : found->second;
}

std::string SynthSoundfontFile::getPresetName(int index) const
{
    return index >= 0 && index < presetCount() ? presets[index]->getName() : std::string();
}

void SynthSoundfontFile::addElements(const std::vector<ElementRecord>& records, bool isPreset,
                                     bool collectControllers)
{
    // The index given to each element is its position i within records.
    auto& list = isPreset ? presets : instruments;
    list.reserve(list.size() + records.size());
    for (size_t i = 0; i < records.size(); ++i)
    {
        list.push_back(std::make_unique<Element>(records[i], static_cast<int>(i), isPreset));
        // Controllers are gathered from the global zone and from every zone, with duplicates kept.
        // loadFromBuilder passes false here and copies the builder's own list instead.
        if (!collectControllers)
            continue;
        auto collect = [this](const ZoneRecord& zone) {
            for (const SynthModulator& modulator : zone.modulators)
            {
                if (SourceWord::isMidiController(modulator.source))
                    controllers.push_back(modulator.source);
                if (SourceWord::isMidiController(modulator.amountSource))
                    controllers.push_back(modulator.amountSource);
            }
        };
        collect(records[i].globalZone);
        for (const ZoneRecord& zone : records[i].zones)
            collect(zone);
    }
}
