/*
 * Copies a SynthModulator into the builder as a modulator of an instrument's global level or of an
 * instrument zone; every other target kind is ignored. At instrument level, a modulator matching a
 * default of the chosen set in source, amount source, transform, destination and amount is
 * skipped. One that differs only in amount is still added.
 */
#include "soundfont/sfz/SfzImporter.h"

#include "synth/DefaultModulators.h"

void SfzImporter::addModulatorToBuilder(ISoundfontBuilder& builder, const ElementId& target,
                                        const SynthModulator& modulator, int defaultModulatorSet)
{
    ElementId id = target;
    if (target.kind == ElementKind::instrument)
    {
        // The synth adds the defaults to every voice already.
        int count = 0;
        const SynthModulator* defaults = getDefaultModulators(defaultModulatorSet, count);
        for (int i = 0; i < count; ++i)
            if (defaults[i].source == modulator.source && defaults[i].amountSource == modulator.amountSource
                && defaults[i].transform == modulator.transform
                && defaults[i].destination == modulator.destination && defaults[i].amount == modulator.amount)
                return;
        id.kind = ElementKind::instrumentGlobalModulator;
    }
    else if (target.kind == ElementKind::instrumentZone)
        id.kind = ElementKind::instrumentZoneModulator;
    else
        return;

    // add reports failure with a negative index, and then no attribute is written.
    id.modulatorIndex = builder.add(id);
    if (id.modulatorIndex < 0)
        return;
    builder.set(id, BuilderAttribute::modulatorSource, AttributeValue::fromUnsigned16(modulator.source));
    builder.set(id, BuilderAttribute::modulatorDestination, AttributeValue::fromUnsigned16(modulator.destination));
    builder.set(id, BuilderAttribute::modulatorAmount, AttributeValue::fromSigned16(modulator.amount));
    builder.set(id, BuilderAttribute::modulatorAmountSource, AttributeValue::fromUnsigned16(modulator.amountSource));
    builder.set(id, BuilderAttribute::modulatorTransform, AttributeValue::fromUnsigned32(modulator.transform));
}
