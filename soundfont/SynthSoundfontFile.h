#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "soundfont/ElementRecord.h"
#include "soundfont/Sf2Reader.h"
#include "soundfont/SynthReadInterfaces.h"

class MidiProcessor;

// The immutable playback model of one loaded soundfont, whatever its file kind. Loading
// functions fill it completely; afterwards it is only read, from any thread.
class SynthSoundfontFile final : public ISynthSoundfont
{
public:
    class Zone final : public ISynthZone
    {
    public:
        explicit Zone(const ZoneRecord& record);

        bool isActive() const override { return !inactive; }
        const uint8_t* generatorFlags() const override { return flags; }
        const AttributeValue* generatorValues() const override { return values; }
        int modulatorCount() const override { return static_cast<int>(modulators.size()); }
        const SynthModulator* modulator(int position) const override { return &modulators[position]; }

    private:
        uint8_t flags[kGeneratorCount];
        AttributeValue values[kGeneratorCount];
        std::vector<SynthModulator> modulators;
        bool inactive = false;
    };

    class Element final : public ISynthInstPrst
    {
    public:
        Element(const ElementRecord& record, int index, bool isPreset);

        int index() const override { return position; }
        int presetNumber() const override { return program; }
        int bank() const override { return bankNumber; }
        bool matchesAnyPreset() const override { return matchesAny; }
        const ISynthZone* globalZone() const override { return &global; }
        int zoneCount() const override { return static_cast<int>(zones.size()); }
        const ISynthZone* zone(int position) const override { return zones[position].get(); }

        const std::string& getName() const { return name; }

    private:
        std::string name;
        int position;
        int program;    // -1 for an instrument
        int bankNumber; // -1 for an instrument
        bool matchesAny = false;
        Zone global;
        std::vector<std::unique_ptr<Zone>> zones;
    };

    // Header values a sample is created with, before its data is attached.
    struct SampleHeader
    {
        uint32_t length = 0;
        uint32_t sampleRate = 0;
        uint32_t loopStart = 0;
        uint32_t loopEnd = 0;
        uint32_t rootKey = 0;
        int32_t pitchCorrection = 0;
        uint32_t sampleType = 0;
        uint32_t sampleLink = 0;
    };

    class Sample final : public ISynthSample
    {
    public:
        explicit Sample(const SampleHeader& header);

        // Reads and decodes the data of an SF2/SF3 sample record; a sample whose data is out
        // of range, unreadable or undecodable stays silent with its header values.
        void load(Sf2Reader::Source& source, const SampleRecord& record);
        // Takes the arrays (data24 may be null) and computes the peak. With data16 null the
        // sample has no data and keeps its header length; otherwise length = dataLength.
        void attachData(std::unique_ptr<int16_t[]> data16, std::unique_ptr<uint8_t[]> data24,
                        uint32_t dataLength);

        void prepare() const override {}
        void getData(int& length, int16_t*& data16, uint8_t*& data24, bool copy) const override;
        float peakAmplitude() const override { return peak; }
        uint32_t sampleRate() const override { return rate; }
        uint32_t length() const override { return sampleLength; }
        uint32_t loopStart() const override { return loopBegin; }
        uint32_t loopEnd() const override { return loopFinish; }
        uint32_t rootKey() const override { return root; }
        int32_t pitchCorrection() const override { return correction; }
        uint32_t sampleType() const override { return type; }
        uint32_t sampleLink() const override { return link; }

    private:
        uint32_t sampleLength;
        uint32_t rate;
        uint32_t loopBegin;
        uint32_t loopFinish;
        uint32_t root;
        int32_t correction;
        uint32_t type;
        uint32_t link;
        std::unique_ptr<int16_t[]> samples16;
        std::unique_ptr<uint8_t[]> samples24; // low byte of each 24-bit sample
        uint32_t dataLength = 0;
        float peak = 0.0f;
    };

    // Builds the model of an SF2 or SF3 file; null with error set when the file is unreadable.
    static std::unique_ptr<SynthSoundfontFile> loadSf2(Sf2Reader::Source& source, std::string& error);

    // The store an SFZ or DLS importer fills (SynthSoundfontFileBuilder.h).
    class Builder;
    // Builds the model an importer described. Sample data comes from the DLS file's source,
    // or, without a source, from the sample files the builder names. Samples whose data
    // cannot be read stay silent. Allocation failure throws.
    static std::unique_ptr<SynthSoundfontFile> loadFromBuilder(Builder& builder, Sf2Reader::Source* source);

    const ISynthSample* sample(int index) const override;
    const ISynthInstPrst* instrument(int index) const override;
    const ISynthInstPrst* preset(int index) const override;
    int instrumentCount() const override { return static_cast<int>(instruments.size()); }
    const ISynthInstPrst* instrumentAt(int position) const override { return instrument(position); }
    int presetCount() const override { return static_cast<int>(presets.size()); }
    const ISynthInstPrst* presetAt(int position) const override { return preset(position); }
    int sampleCount() const { return static_cast<int>(samples.size()); }

    // The INFO text of a four-letter chunk identifier ("INAM", "ICOP", ...), empty when absent.
    std::string getInfo(const std::string& chunkId) const;
    const std::map<std::string, std::string>& getInfoTexts() const { return info; }
    // Empty for an index outside the preset list.
    std::string getPresetName(int index) const;
    // Gives every MIDI controller that a modulator reads its start value on the processor.
    void applyControllerDefaults(MidiProcessor& midi) const;
    // Source words of the modulator sources that are MIDI controllers, duplicates kept.
    const std::vector<uint16_t>& getControllers() const { return controllers; }

private:
    SynthSoundfontFile() = default;
    void addElements(const std::vector<ElementRecord>& records, bool isPreset, bool collectControllers);
    void addBuilderSamples(Builder& builder, Sf2Reader::Source* source);

    std::map<std::string, std::string> info;
    std::vector<std::unique_ptr<Sample>> samples;
    std::vector<std::unique_ptr<Element>> instruments;
    std::vector<std::unique_ptr<Element>> presets;
    std::vector<uint16_t> controllers;
};
