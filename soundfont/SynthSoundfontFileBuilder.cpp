/*
 * Implements the in-memory soundfont description that importers fill through ElementId handles. A
 * handle is resolved in steps. element() picks the instrument or preset list by kind and indexes
 * it. zone() picks that element's global zone or one of its zones. attributes() or modulator()
 * then reach the stored values. add() appends and returns the new index, or -1 when the owner it
 * names does not exist, and set() and setText() ignore handles that resolve to nothing. Source
 * words flagged as MIDI controllers are recorded as modulator fields are set, for loadFromBuilder
 * to copy.
 */
#include "soundfont/SynthSoundfontFileBuilder.h"

#include <numeric>

namespace
{
// The four instrument kinds select the instruments list; every other kind that reaches element()
// selects presets.
bool isInstrumentSide(int kind)
{
    return kind == ElementKind::instrument || kind == ElementKind::instrumentZone
        || kind == ElementKind::instrumentGlobalModulator || kind == ElementKind::instrumentZoneModulator;
}

bool isModulatorKind(int kind)
{
    // Every kind numerically from instrumentGlobalModulator to presetZoneModulator counts as a
    // modulator kind, so this relies on those kinds being declared together.
    return kind >= ElementKind::instrumentGlobalModulator && kind <= ElementKind::presetZoneModulator;
}

bool isElementKind(int kind)
{
    return kind >= ElementKind::instrument && kind <= ElementKind::presetZone;
}

template <typename List>
auto* at(List& list, int index)
{
    // Returns null for a negative index or one at or past the end of the list, instead of reaching
    // outside the vector.
    return index >= 0 && static_cast<size_t>(index) < list.size() ? &list[static_cast<size_t>(index)] : nullptr;
}

// Generators whose value -1 means "not set" (key and velocity overrides, overriding root key).
bool isUnsetBySentinel(int generator, AttributeValue value)
{
    return (generator == 46 || generator == 47 || generator == 58) && value.asSigned16() == -1;
}

bool hasControllerFlag(AttributeValue value)
{
    return (value.asUnsigned32() & 0x100) != 0;
}
} // namespace

SynthSoundfontFile::Builder::BuilderElement* SynthSoundfontFile::Builder::element(int kind, int index)
{
    // Soundfont and sample kinds, and any kind outside both ranges, have no owning element.
    if (!isElementKind(kind) && !isModulatorKind(kind))
        return nullptr;
    return at(isInstrumentSide(kind) ? instruments : presets, index);
}

// The zone an id addresses or whose modulators it addresses.
SynthSoundfontFile::Builder::BuilderZone* SynthSoundfontFile::Builder::zone(const ElementId& id)
{
    BuilderElement* owner = element(id.kind, id.index);
    if (!owner)
        return nullptr;
    // Instrument, preset and global-modulator ids address the global zone. Zone and zone-modulator
    // kinds use id.zone: a presetZoneModulator id with index 2 and zone 1 resolves to
    // presets[2].zones[1].
    switch (id.kind)
    {
    case ElementKind::instrument:
    case ElementKind::preset:
    case ElementKind::instrumentGlobalModulator:
    case ElementKind::presetGlobalModulator: return &owner->globalZone;
    default: return at(owner->zones, id.zone);
    }
}

SynthSoundfontFile::Builder::Attributes* SynthSoundfontFile::Builder::attributes(const ElementId& id)
{
    if (id.kind == ElementKind::soundfont)
        return &rootAttributes;
    if (id.kind == ElementKind::sample)
    {
        BuilderSample* sample = at(samples, id.index);
        return sample ? &sample->attributes : nullptr;
    }
    // For element kinds the values live in the addressed zone, so instrument and preset ids store
    // into the global zone.
    if (isElementKind(id.kind))
    {
        BuilderZone* target = zone(id);
        return target ? &target->attributes : nullptr;
    }
    return nullptr;
}

SynthModulator* SynthSoundfontFile::Builder::modulator(const ElementId& id)
{
    // Only modulator kinds reach a modulator; id.modulatorIndex then picks it within the zone.
    if (!isModulatorKind(id.kind))
        return nullptr;
    BuilderZone* target = zone(id);
    return target ? at(target->modulators, id.modulatorIndex) : nullptr;
}

int SynthSoundfontFile::Builder::add(const ElementId& id)
{
    switch (id.kind)
    {
    // The soundfont root always exists, so nothing is appended and 0 is returned as its index.
    case ElementKind::soundfont: return 0;
    case ElementKind::sample:
        samples.emplace_back();
        return static_cast<int>(samples.size() - 1);
    case ElementKind::instrument:
    case ElementKind::preset:
    {
        auto& list = id.kind == ElementKind::instrument ? instruments : presets;
        list.emplace_back();
        return static_cast<int>(list.size() - 1);
    }
    case ElementKind::instrumentZone:
    case ElementKind::presetZone:
    {
        // The zone is added to the element named by id.index; the result is -1 when that element
        // has not been added.
        BuilderElement* owner = element(id.kind, id.index);
        if (!owner)
            return -1;
        owner->zones.emplace_back();
        return static_cast<int>(owner->zones.size() - 1);
    }
    default:
    {
        BuilderZone* target = isModulatorKind(id.kind) ? zone(id) : nullptr;
        if (!target)
            return -1;
        // A new modulator starts with an index equal to its position until modulatorIndex is set.
        // For example, the third modulator added to a zone gets index 2.
        SynthModulator added;
        added.index = static_cast<uint16_t>(target->modulators.size());
        target->modulators.push_back(added);
        return static_cast<int>(target->modulators.size() - 1);
    }
    }
}

void SynthSoundfontFile::Builder::setModulatorField(SynthModulator& target, int attribute, AttributeValue value)
{
    switch (attribute)
    {
    case BuilderAttribute::modulatorSource: target.source = value.asUnsigned16(); break;
    case BuilderAttribute::modulatorDestination: target.destination = value.asUnsigned16(); break;
    case BuilderAttribute::modulatorAmount: target.amount = value.asSigned16(); break;
    case BuilderAttribute::modulatorAmountSource: target.amountSource = value.asUnsigned16(); break;
    case BuilderAttribute::modulatorTransform: target.transform = value.asUnsigned32(); break;
    case BuilderAttribute::modulatorIndex: target.index = value.asUnsigned16(); break;
    // An unknown attribute changes nothing and records no controller.
    default: return;
    }
    // Controllers that modulators read get their start values when the soundfont plays.
    if ((attribute == BuilderAttribute::modulatorSource || attribute == BuilderAttribute::modulatorAmountSource)
        && hasControllerFlag(value))
        controllers.push_back(value.asUnsigned16());
}

void SynthSoundfontFile::Builder::set(const ElementId& id, int attribute, AttributeValue value)
{
    // Modulator ids are routed before attributes(), since their values are modulator fields rather
    // than attribute-map entries. An id that names no modulator is ignored.
    if (isModulatorKind(id.kind))
    {
        if (SynthModulator* target = modulator(id))
            setModulatorField(*target, attribute, value);
        return;
    }
    Attributes* target = attributes(id);
    if (!target)
        return;
    if (isElementKind(id.kind))
    {
        // Preset number and bank are the only non-generator attributes an element keeps, and only
        // on a preset, where they land in its global zone for elementRecordOf to read. All other
        // element attributes must be generator numbers below kGeneratorCount.
        const bool presetNumbering = id.kind == ElementKind::preset
                                  && (attribute == BuilderAttribute::presetNumber || attribute == BuilderAttribute::bank);
        if (!presetNumbering && (attribute < 0 || attribute >= kGeneratorCount))
            return;
        // A sentinel value removes the generator instead of storing -1, so isSet then reports it
        // as unset.
        if (!presetNumbering && isUnsetBySentinel(attribute, value))
        {
            target->erase(attribute);
            return;
        }
    }
    (*target)[attribute] = value;
}

void SynthSoundfontFile::Builder::setSampleValue(const ElementId& id, int attribute, AttributeValue value)
{
    set(id, attribute, value);
}

void SynthSoundfontFile::Builder::setText(const ElementId& id, int attribute, const std::string& text)
{
    // Root texts accept any attribute. Samples keep only their path and name, instruments and
    // presets only their name, and all other texts are dropped.
    if (id.kind == ElementKind::soundfont)
    {
        rootTexts[attribute] = text;
        return;
    }
    if (id.kind == ElementKind::sample)
    {
        BuilderSample* sample = at(samples, id.index);
        if (sample && attribute == BuilderAttribute::samplePath)
            sample->path = text;
        else if (sample && attribute == BuilderAttribute::name)
            sample->name = text;
        return;
    }
    if ((id.kind == ElementKind::instrument || id.kind == ElementKind::preset) && attribute == BuilderAttribute::name)
        if (BuilderElement* owner = element(id.kind, id.index))
            owner->name = text;
}

bool SynthSoundfontFile::Builder::isSet(const ElementId& id, int attribute)
{
    const Attributes* target = attributes(id);
    return target && target->count(attribute) != 0;
}

AttributeValue SynthSoundfontFile::Builder::get(const ElementId& id, int attribute)
{
    const Attributes* target = attributes(id);
    if (!target)
        return {};
    const auto found = target->find(attribute);
    return found == target->end() ? AttributeValue{} : found->second;
}

std::string SynthSoundfontFile::Builder::getText(const ElementId& id, int attribute)
{
    if (id.kind == ElementKind::soundfont)
    {
        const auto found = rootTexts.find(attribute);
        return found == rootTexts.end() ? std::string() : found->second;
    }
    if (id.kind == ElementKind::sample)
    {
        const BuilderSample* sample = at(samples, id.index);
        if (!sample)
            return {};
        if (attribute == BuilderAttribute::samplePath)
            return sample->path;
        return attribute == BuilderAttribute::name ? sample->name : std::string();
    }
    // For an instrument or preset, the name is returned whatever attribute is asked for.
    if (id.kind == ElementKind::instrument || id.kind == ElementKind::preset)
    {
        const BuilderElement* owner = element(id.kind, id.index);
        return owner ? owner->name : std::string();
    }
    return {};
}

void SynthSoundfontFile::Builder::reset(const ElementId& id, int attribute)
{
    if (Attributes* target = attributes(id))
        target->erase(attribute);
}

std::vector<int> SynthSoundfontFile::Builder::listIndices(const ElementId& id)
{
    size_t count = 0;
    // Indices always run from 0 to count-1 because elements are only appended. Kinds without a
    // list give an empty vector.
    switch (id.kind)
    {
    case ElementKind::sample: count = samples.size(); break;
    case ElementKind::instrument: count = instruments.size(); break;
    case ElementKind::preset: count = presets.size(); break;
    case ElementKind::instrumentZone:
    case ElementKind::presetZone:
        if (const BuilderElement* owner = element(id.kind, id.index))
            count = owner->zones.size();
        break;
    default: break;
    }
    std::vector<int> indices(count);
    std::iota(indices.begin(), indices.end(), 0);
    return indices;
}

bool SynthSoundfontFile::Builder::isPresetAvailable(int bank, int preset)
{
    // Scans the presets in order and returns false as soon as one has the same bank and number.
    // Both values are compared as uint32_t after get().
    for (int index : listIndices({ElementKind::preset}))
    {
        const ElementId id{ElementKind::preset, index};
        if (get(id, BuilderAttribute::bank).asUnsigned32() == static_cast<uint32_t>(bank)
            && get(id, BuilderAttribute::presetNumber).asUnsigned32() == static_cast<uint32_t>(preset))
            return false;
    }
    return true;
}
