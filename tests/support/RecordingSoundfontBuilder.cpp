/*
 * Wraps SynthSoundfontFile::Builder, forwarding every call to inner, and keeps a shadow copy of
 * each modulator written through add and set in a map keyed by modulator kind, element index and
 * zone. add sizes the shadow list and set fills in its fields, so a modulator's fields are
 * captured only when set follows its add. generators and modulators read back what was written.
 */
#include "tests/support/RecordingSoundfontBuilder.h"

namespace
{
bool isModulatorKind(int kind)
{
    // Relies on the modulator kinds being consecutive in ElementKind, from
    // instrumentGlobalModulator to presetZoneModulator.
    return kind >= ElementKind::instrumentGlobalModulator && kind <= ElementKind::presetZoneModulator;
}

int zoneOf(const ElementId& id)
{
    // Global modulators are keyed with zone -1 whatever id.zone holds, so add, set and modulators
    // all find the same list.
    return id.kind == ElementKind::instrumentGlobalModulator || id.kind == ElementKind::presetGlobalModulator ? -1 : id.zone;
}
} // namespace

int RecordingSoundfontBuilder::add(const ElementId& id)
{
    const int index = inner.add(id);
    // Nothing is recorded when inner refuses the element with a negative index.
    if (isModulatorKind(id.kind) && index >= 0)
    {
        auto& list = written[{id.kind, id.index, zoneOf(id)}];
        // The list grows to index + 1; if inner returns 2 for a fresh key, slots 0 and 1 are
        // filled with default modulators.
        list.resize(static_cast<size_t>(index) + 1);
        list[static_cast<size_t>(index)].index = static_cast<uint16_t>(index);
    }
    return index;
}

void RecordingSoundfontBuilder::set(const ElementId& id, int attribute, AttributeValue value)
{
    inner.set(id, attribute, value);
    if (!isModulatorKind(id.kind))
        return;
    const auto found = written.find({id.kind, id.index, zoneOf(id)});
    // Writes for an unknown key or for a modulator index past the end of the list go to inner
    // only.
    if (found == written.end() || id.modulatorIndex < 0 || id.modulatorIndex >= static_cast<int>(found->second.size()))
        return;
    SynthModulator& m = found->second[static_cast<size_t>(id.modulatorIndex)];
    switch (attribute)
    {
    case BuilderAttribute::modulatorSource: m.source = value.asUnsigned16(); break;
    case BuilderAttribute::modulatorDestination: m.destination = value.asUnsigned16(); break;
    case BuilderAttribute::modulatorAmount: m.amount = value.asSigned16(); break;
    case BuilderAttribute::modulatorAmountSource: m.amountSource = value.asUnsigned16(); break;
    case BuilderAttribute::modulatorTransform: m.transform = value.asUnsigned32(); break;
    // This overrides the index that add stored.
    case BuilderAttribute::modulatorIndex: m.index = value.asUnsigned16(); break;
    default: break;
    }
}

std::map<int, int> RecordingSoundfontBuilder::generators(const ElementId& element)
{
    std::map<int, int> result;
    for (int generator = 0; generator < 60; ++generator)
        if (inner.isSet(element, generator))
            result[generator] = inner.get(element, generator).asSigned16();
    return result;
}

std::vector<SynthModulator> RecordingSoundfontBuilder::modulators(const ElementId& element) const
{
    // An instrument maps to its global modulator list; any other kind is looked up as an
    // instrument zone using element.zone. A missing key gives an empty vector.
    const Key key = element.kind == ElementKind::instrument
                      ? Key{ElementKind::instrumentGlobalModulator, element.index, -1}
                      : Key{ElementKind::instrumentZoneModulator, element.index, element.zone};
    const auto found = written.find(key);
    return found == written.end() ? std::vector<SynthModulator>{} : found->second;
}
