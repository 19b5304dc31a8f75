#pragma once

#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "soundfont/ISoundfontBuilder.h"
#include "soundfont/SynthModulator.h"
#include "soundfont/SynthSoundfontFileBuilder.h"

// The real import builder, plus a readable record of the modulators written through it,
// which the builder itself does not answer for.
class RecordingSoundfontBuilder final : public ISoundfontBuilder
{
public:
    int add(const ElementId& id) override;
    void set(const ElementId& id, int attribute, AttributeValue value) override;
    void setText(const ElementId& id, int attribute, const std::string& text) override { inner.setText(id, attribute, text); }
    bool isSet(const ElementId& id, int attribute) override { return inner.isSet(id, attribute); }
    AttributeValue get(const ElementId& id, int attribute) override { return inner.get(id, attribute); }
    std::string getText(const ElementId& id, int attribute) override { return inner.getText(id, attribute); }
    void reset(const ElementId& id, int attribute) override { inner.reset(id, attribute); }
    void setSampleValue(const ElementId& id, int attribute, AttributeValue value) override { set(id, attribute, value); }
    std::vector<int> listIndices(const ElementId& id) override { return inner.listIndices(id); }
    bool isPresetAvailable(int bank, int preset) override { return inner.isPresetAvailable(bank, preset); }
    void simplify(const ElementId& instrument, int generator) override { inner.simplify(instrument, generator); }

    // The generators 0 to 59 set on an instrument (kind 2) or zone (kind 4, 5), as signed 16-bit.
    std::map<int, int> generators(const ElementId& element);
    // The modulators written under an instrument's global zone (kind 2) or an instrument zone (4).
    std::vector<SynthModulator> modulators(const ElementId& element) const;

    SynthSoundfontFile::Builder inner;

private:
    using Key = std::tuple<int, int, int>; // modulator kind, element index, zone
    std::map<Key, std::vector<SynthModulator>> written;
};
