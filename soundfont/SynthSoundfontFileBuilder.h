/*
 * Holds importer-described samples, instruments and presets as plain maps and vectors, with one
 * global zone and ordered zones per element. loadFromBuilder, through the friend declaration,
 * reads these members directly once importing ends.
 */
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "soundfont/ISoundfontBuilder.h"
#include "soundfont/SynthModulator.h"
#include "soundfont/SynthSoundfontFile.h"

// The in-memory store behind ISoundfontBuilder, read once by loadFromBuilder. Elements
// are only ever appended, so an index stays valid for the builder's life.
class SynthSoundfontFile::Builder final : public ISoundfontBuilder
{
public:
    int add(const ElementId& id) override;
    void set(const ElementId& id, int attribute, AttributeValue value) override;
    void setText(const ElementId& id, int attribute, const std::string& text) override;
    bool isSet(const ElementId& id, int attribute) override;
    AttributeValue get(const ElementId& id, int attribute) override;
    std::string getText(const ElementId& id, int attribute) override;
    void reset(const ElementId& id, int attribute) override;
    void setSampleValue(const ElementId& id, int attribute, AttributeValue value) override;
    std::vector<int> listIndices(const ElementId& id) override;
    bool isPresetAvailable(int bank, int preset) override;
    // Does nothing, so generator values stay exactly as they were set.
    void simplify(const ElementId& instrument, int generator) override {}

private:
    friend class SynthSoundfontFile;

    using Attributes = std::map<int, AttributeValue>;

    struct BuilderSample
    {
        Attributes attributes;
        std::string name;
        std::string path; // UTF-8, '/' separators
    };

    struct BuilderZone
    {
        // Keyed by generator number, plus preset number and bank in a preset's global zone.
        // zoneRecordOf later keeps only the generator range.
        Attributes attributes;
        std::vector<SynthModulator> modulators;
    };

    struct BuilderElement
    {
        std::string name;
        // Addressed by element ids and global-modulator ids; zone ids address the entries of
        // zones.
        BuilderZone globalZone;
        std::vector<BuilderZone> zones;
    };

    BuilderElement* element(int kind, int index);
    BuilderZone* zone(const ElementId& id);
    Attributes* attributes(const ElementId& id);
    SynthModulator* modulator(const ElementId& id);
    void setModulatorField(SynthModulator& target, int attribute, AttributeValue value);

    // Holds the values set with the soundfont kind. rootTexts holds its texts, of which
    // loadFromBuilder copies the INFO ones.
    Attributes rootAttributes;
    std::map<int, std::string> rootTexts;
    std::vector<BuilderSample> samples;
    std::vector<BuilderElement> instruments;
    std::vector<BuilderElement> presets;
    std::vector<uint16_t> controllers; // source words with the MIDI-controller flag, in the order set
};
