/*
 * Holds the generator and modulator state that one voice reads, and refills it in prepare for each
 * note. prepare resets every slot and writes the instrument's global and local zones as absolute
 * values and the preset's as relative ones. It then rebuilds both modulator lists and evaluates
 * them once. The MIDI setters pass new source values to both lists and raise a dirty flag. The
 * render side takes that flag before calling updateModulators, whose counter bump makes current()
 * refresh each slot lazily. Position queries add fine and coarse offsets to the sample's own
 * points and clamp the result into the playable range.
 */
#include "synth/VoiceParam.h"

#include <algorithm>
#include <cstdio>

#include "soundfont/SynthReadInterfaces.h"
#include "synth/SynthContext.h"

VoiceParam::VoiceParam(SynthContext* context)
    : context(context), instrumentList(slots, false, context), presetList(slots, true, context)
{
    initGenerators();
}

void VoiceParam::initGenerators()
{
    // Generators a voice never reads (unused, reserved, instrument, ranges, sample id) stay
    // unnumbered.
    for (int g = 0; g < gen::count; ++g)
    {
        switch (g)
        {
        case gen::unused1:
        case gen::unused2:
        case gen::unused3:
        case gen::unused4:
        case gen::instrument:
        case gen::reserved1:
        case gen::keyRange:
        case gen::velRange:
        case gen::reserved2:
        case gen::sampleID:
        case gen::reserved3:
        case gen::unused5: break;
        default: slots[g].setGenerator(g); break;
        }
    }
}

namespace
{
// Copies only the generators the zone marks as present; each value is read as 32 unsigned bits and
// cast to int before the slot gets it.
void writeZone(GeneratorSlot* slots, const ISynthZone* zone, bool relative)
{
    const uint8_t* flags = zone->generatorFlags();
    const AttributeValue* values = zone->generatorValues();
    for (int g = 0; g < gen::count; ++g)
        if (flags[g])
            slots[g].setValue(int(values[g].asUnsigned32()), relative);
}

void addZoneModulators(ModulatorList& list, const ISynthZone* zone)
{
    for (int i = 0; i < zone->modulatorCount(); ++i)
        list.add(zone->modulator(i), 1);
}
} // namespace

void VoiceParam::prepare(int soundfontSlot, const ISynthInstPrst* preset, const ISynthZone* presetZone,
                         const ISynthInstPrst* instrument, const ISynthZone* instrumentZone,
                         const ISynthSample* sample, int channel, int key, int velocity, int kind)
{
    channelNumber = int8_t(channel);
    keyNumber = int8_t(key);
    noteKind = uint8_t(kind);
    slotIndex = soundfontSlot;
    // Without a preset, both the index and the number are -1.
    presetIdx = preset ? preset->index() : -1;
    presetNum = preset ? preset->presetNumber() : -1;

    // The slots still hold the previous note's values, because the pool reuses each VoiceParam.
    for (GeneratorSlot& slot : slots)
        slot.reset();
    sampleLength = sample ? sample->length() : 0;
    sampleLoopStart = sample ? sample->loopStart() : 0;
    sampleLoopEnd = sample ? sample->loopEnd() : 0;
    samplePitchCorrection = sample ? sample->pitchCorrection() : 0;
    // Root key, key and velocity are written before the zones, so a zone's own values for these
    // generators are applied after them; with no sample the root key is 60.
    slots[gen::overridingRootKey].setValue(sample ? int(sample->rootKey()) : 60, false);
    slots[gen::keynum].setValue(key, false);
    // Velocities above 127 are capped at 127; lower values are left as given.
    slots[gen::velocity].setValue(std::min(velocity, 127), false);

    // Each global zone goes in before its local zone, and the instrument's values before the
    // preset's relative ones.
    if (instrumentZone)
    {
        writeZone(slots, instrument->globalZone(), false);
        writeZone(slots, instrumentZone, false);
    }
    if (presetZone)
    {
        writeZone(slots, preset->globalZone(), true);
        writeZone(slots, presetZone, true);
    }

    if (instrumentZone)
    {
        // keynum and velocity are read back after the zones, so the modulator lists see any value
        // a zone set, while key stays the pressed key.
        int keynum = slots[gen::keynum].getInteger();
        int vel = slots[gen::velocity].getInteger();
        instrumentList.prepare(channel, key, keynum, vel);
        presetList.prepare(channel, key, keynum, vel);
        addZoneModulators(instrumentList, instrument->globalZone());
        addZoneModulators(instrumentList, instrumentZone);
    }
    else
    {
        // Without an instrument zone both lists are emptied, so any preset modulators added below
        // join an empty list.
        instrumentList.clear();
        presetList.clear();
    }
    if (presetZone)
    {
        addZoneModulators(presetList, preset->globalZone());
        addZoneModulators(presetList, presetZone);
    }
    // Sources are read only after every modulator is in place.
    instrumentList.readSources();
    presetList.readSources();
    // The flag is cleared because the evaluation just below already reflects every source read
    // here.
    modulatorsDirty.store(0, std::memory_order_relaxed);
    updateModulators();
}

void VoiceParam::updateModulators()
{
    // Modulation is cleared first, so both evaluations start from slots carrying no modulation
    // from the previous note or block.
    for (GeneratorSlot& slot : slots)
        slot.clearModulation();
    instrumentList.evaluate();
    presetList.evaluate();
    // In current(), each slot compares its snapshot with this counter, so a single bump makes
    // every slot refresh on its next read.
    changeCounter.fetch_add(1, std::memory_order_relaxed);
}

int VoiceParam::getInteger(int generator)
{
    // The preset number comes from prepare, not from a slot.
    if (generator == gen::presetNumber)
        return presetNum;
    // Generator numbers outside 0..count-1 read as 0.
    if (generator < 0 || generator >= gen::count)
        return 0;
    int value = slots[generator].getInteger();
    // For fine tune the sample's pitch correction is added: a slot value of 10 cents and a
    // correction of -3 give 7.
    return generator == gen::fineTune ? value + samplePitchCorrection : value;
}

double VoiceParam::getReal(int generator)
{
    if (generator < 0 || generator >= gen::count)
        return 0.0;
    return slots[generator].getReal();
}

int64_t VoiceParam::sampleEnd()
{
    // One coarse unit is 32768 samples, so coarse -1 and fine -100 give -32868.
    int64_t e = int64_t(slots[gen::endAddrsOffset].getInteger())
              + int64_t(slots[gen::endAddrsCoarseOffset].getInteger()) * 32768;
    // Only a zero or negative offset moves the end. A length of 10000 with offset -100 ends at
    // 9900, while any positive offset leaves the end at 10000.
    int64_t end = e <= 0 ? sampleLength + e : sampleLength;
    // An offset longer than the sample cannot push the end below 0.
    return std::max<int64_t>(end, 0);
}

int VoiceParam::getPosition(int type)
{
    int64_t position = 0;
    switch (type)
    {
    // The end is capped so that it fits an int.
    case gen::sampleEnd: return int(std::min<int64_t>(sampleEnd(), INT32_MAX));
    case gen::sampleStart:
        position = int64_t(slots[gen::startAddrsOffset].getInteger())
                 + int64_t(slots[gen::startAddrsCoarseOffset].getInteger()) * 32768;
        break;
    case gen::loopStart:
        // Loop points are offsets from the sample's own loop points, while the start has no base
        // and counts from 0.
        position = int64_t(slots[gen::startloopAddrsOffset].getInteger())
                 + int64_t(slots[gen::startloopAddrsCoarseOffset].getInteger()) * 32768 + sampleLoopStart;
        break;
    case gen::loopEnd:
        position = int64_t(slots[gen::endloopAddrsOffset].getInteger())
                 + int64_t(slots[gen::endloopAddrsCoarseOffset].getInteger()) * 32768 + sampleLoopEnd;
        break;
    default:
        // Unknown types are reported on stderr and read as 0.
        std::fprintf(stderr, "VoiceParam: type %d is not readable with 'getPosition'\n", type);
        return 0;
    }
    int64_t end = std::min<int64_t>(sampleEnd(), INT32_MAX);
    // Each position is clamped to 0..end. A loop start of 500 with an offset of -600 gives 0, and
    // a loop end past a shortened end is pulled back to that end.
    return int(std::clamp<int64_t>(position, 0, end));
}

void VoiceParam::markDirty(bool used)
{
    // The release store pairs with the acquire exchange in takeModulatorsDirty, so the render side
    // sees the source values stored before the flag; an unused update leaves any pending flag
    // untouched.
    if (used)
        modulatorsDirty.store(1, std::memory_order_release);
}

void VoiceParam::setPolyPressure(int pressure)
{
    // Both lists are called before the results are combined, so the short-circuit of || cannot
    // skip the preset list; the setters below work the same way.
    bool a = instrumentList.setPolyPressure(pressure);
    bool b = presetList.setPolyPressure(pressure);
    markDirty(a || b);
}

void VoiceParam::setChannelPressure(int pressure)
{
    bool a = instrumentList.setChannelPressure(pressure);
    bool b = presetList.setChannelPressure(pressure);
    markDirty(a || b);
}

void VoiceParam::setController(int number, int value)
{
    bool a = instrumentList.setController(number, value);
    bool b = presetList.setController(number, value);
    markDirty(a || b);
}

void VoiceParam::setPitchBend(float bend)
{
    bool a = instrumentList.setPitchBend(bend);
    bool b = presetList.setPitchBend(bend);
    markDirty(a || b);
}

void VoiceParam::setPitchBendRange(float semitones)
{
    bool a = instrumentList.setPitchBendRange(semitones);
    bool b = presetList.setPitchBendRange(semitones);
    markDirty(a || b);
}
