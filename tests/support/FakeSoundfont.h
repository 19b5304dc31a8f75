#pragma once

#include <cstdint>
#include <deque>
#include <vector>

#include "soundfont/SynthReadInterfaces.h"

// Small in-memory implementations of the read interfaces, for synthesiser tests.

class FakeSample final : public ISynthSample
{
public:
    std::vector<int16_t> data16;
    std::vector<uint8_t> data24; // empty: 16-bit only
    uint32_t rate = 44100;
    uint32_t headerLength = 0;   // what length() reports; set by the helpers to the data size
    uint32_t loopStartAt = 0;
    uint32_t loopEndAt = 0;
    uint32_t root = 60;
    int32_t correction = 0;
    float peak = 1.0f;

    void prepare() const override {}
    void getData(int& length, int16_t*& d16, uint8_t*& d24, bool copy) const override;
    float peakAmplitude() const override { return peak; }
    uint32_t sampleRate() const override { return rate; }
    uint32_t length() const override { return headerLength; }
    uint32_t loopStart() const override { return loopStartAt; }
    uint32_t loopEnd() const override { return loopEndAt; }
    uint32_t rootKey() const override { return root; }
    int32_t pitchCorrection() const override { return correction; }
    uint32_t sampleType() const override { return 1; }
    uint32_t sampleLink() const override { return 0; }

    // Replaces the data and sets the header length to match.
    void setData(std::vector<int16_t> samples);
};

class FakeZone final : public ISynthZone
{
public:
    uint8_t flags[kGeneratorCount] = {};
    AttributeValue values[kGeneratorCount];
    std::vector<SynthModulator> modulators;

    FakeZone& set(int generator, int value); // stores the low 16 bits, as a file does
    FakeZone& add(const SynthModulator& modulator);

    bool isActive() const override { return true; }
    const uint8_t* generatorFlags() const override { return flags; }
    const AttributeValue* generatorValues() const override { return values; }
    int modulatorCount() const override { return int(modulators.size()); }
    const SynthModulator* modulator(int position) const override { return &modulators[position]; }
};

class FakeInstPrst final : public ISynthInstPrst
{
public:
    int elementIndex = 0;
    int number = -1; // preset number; -1 for an instrument
    int bankNumber = -1;
    FakeZone global;
    std::vector<FakeZone> zones;

    int index() const override { return elementIndex; }
    int presetNumber() const override { return number; }
    int bank() const override { return bankNumber; }
    bool matchesAnyPreset() const override { return false; }
    const ISynthZone* globalZone() const override { return &global; }
    int zoneCount() const override { return int(zones.size()); }
    const ISynthZone* zone(int position) const override { return &zones[position]; }
};

// A soundfont of fake elements. Elements live in deques, so references stay valid as more are
// added; indices are positions.
class FakeSoundfont final : public ISynthSoundfont
{
public:
    std::deque<FakeSample> samples;
    std::deque<FakeInstPrst> instruments;
    std::deque<FakeInstPrst> presets;

    FakeSample& addSample(std::vector<int16_t> data);
    FakeInstPrst& addInstrument();
    FakeInstPrst& addPreset(int bank, int program);

    const ISynthSample* sample(int index) const override;
    const ISynthInstPrst* instrument(int index) const override;
    const ISynthInstPrst* preset(int index) const override;
    int instrumentCount() const override { return int(instruments.size()); }
    const ISynthInstPrst* instrumentAt(int position) const override { return instrument(position); }
    int presetCount() const override { return int(presets.size()); }
    const ISynthInstPrst* presetAt(int position) const override { return preset(position); }
};

// Synthetic sample data: full scale is 32767.
namespace testsamples
{
std::vector<int16_t> impulse(int length, int at, int16_t height = 32767);
std::vector<int16_t> sine(int length, double cyclesPerSample, double amplitude = 30000.0);
std::vector<int16_t> ramp(int length, int16_t start, int16_t step);
} // namespace testsamples
