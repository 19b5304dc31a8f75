// Loads fuzzer-made bytes as an SF2/SF3 file from memory, then walks the whole model the way
// the synthesiser would, so that every array handed out is read to its end.

#include <cstddef>
#include <cstdint>
#include <string>

#include "soundfont/SynthSoundfontFile.h"

namespace
{
// Traps instead of asserting, so the fuzzer reports a failure whatever the build's assertion
// settings are.
void require(bool condition)
{
    if (!condition)
        __builtin_trap();
}

// Volatile, so the sums written here are never optimised away and every array element is actually
// read.
volatile int sink;

void walkZone(const ISynthZone* zone)
{
    require(zone != nullptr);
    int sum = 0;
    // Reads all kGeneratorCount slots, so both arrays must be at least that long for every zone.
    for (int g = 0; g < kGeneratorCount; ++g)
        sum += zone->generatorFlags()[g] + zone->generatorValues()[g].bytes[0];
    for (int m = 0; m < zone->modulatorCount(); ++m)
        sum += zone->modulator(m)->source;
    sink = sum;
}

void walkElement(const ISynthInstPrst* element)
{
    require(element != nullptr);
    // Every instrument and preset must have a global zone; walkZone traps on null.
    walkZone(element->globalZone());
    for (int z = 0; z < element->zoneCount(); ++z)
        walkZone(element->zone(z));
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Sf2Reader::MemorySource source(reinterpret_cast<const char*>(data), size);
    std::string error;
    const auto model = SynthSoundfontFile::loadSf2(source, error);
    if (!model)
    {
        // A failed load must always explain itself with an error text.
        require(!error.empty());
        return 0;
    }
    for (int i = 0; i < model->instrumentCount(); ++i)
        walkElement(model->instrument(i));
    for (int i = 0; i < model->presetCount(); ++i)
    {
        walkElement(model->preset(i));
        sink = static_cast<int>(model->getPresetName(i).size());
    }
    for (int i = 0; i < model->sampleCount(); ++i)
    {
        const ISynthSample* sample = model->sample(i);
        int length = 0;
        int16_t* data16 = nullptr;
        uint8_t* data24 = nullptr;
        sample->getData(length, data16, data24, false);
        // The length is never negative, and a zero length must come exactly when no 16-bit data is
        // handed out.
        require(length >= 0 && (length == 0) == (data16 == nullptr));
        int sum = 0;
        for (int k = 0; k < length; ++k)
            sum += data16[k] + (data24 ? data24[k] : 0);
        sink = sum;
        // The peak amplitude is normalised to the range 0 to 1.
        require(sample->peakAmplitude() >= 0.0f && sample->peakAmplitude() <= 1.0f);
    }
    return 0;
}
