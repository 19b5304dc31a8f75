/*
 * Holds one SFZ group's own opcodes and its regions, and prepare reshapes them so that each region
 * carries the values it needs. addOpcode gives an opcode to the group until the first region is
 * added, and to the last region after that. prepare runs once all opcodes are read. It first takes
 * in the global opcodes and hands the sample down before dropping regions without a sample file.
 * Then it hands down the remaining per-region opcodes, completes the envelope and LFO sets, and
 * last adjusts tuning, volume and filters.
 */
#include "soundfont/sfz/SfzGroup.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "soundfont/sfz/SfzSampleFiles.h"

void SfzGroup::addOpcode(const std::string& name, const std::string& value,
                         const SfzParseOptions* options)
{
    if (!regions.empty())
    {
        // A group_label here is no label: it stays an unknown opcode of the region.
        regions.back().opcodes.push_back(parseSfzOpcode(name, value, options));
        return;
    }
    // group_label sets the label instead of becoming an opcode, so it never reaches inheritance or
    // the regions.
    if (name == "group_label")
        label = value;
    else
        opcodes.push_back(parseSfzOpcode(name, value, options));
}

void SfzGroup::addRegion() { regions.emplace_back(); }

void SfzGroup::prepare(const SfzRegion& globalLevel, SfzSampleFinder& finder)
{
    using namespace SfzOpcodeId;
    // Global opcodes join the group first, so the moves below hand them down to regions as if the
    // group had set them.
    inheritOpcodes(globalLevel);
    moveOpcodeToRegions(sample);
    // The sample is handed down before this check, so a region naming no sample of its own is kept
    // when the group names one that the finder reports as existing.
    removeRegionsWithoutSample(finder);
    for (const int id : {offset, end, loopStart, loopEnd, loopMode, trigger, pan, width, position,
                         offBy, group})
        moveOpcodeToRegions(id);
    completeModulationSets();
    // Each pair couples a cc133 key scaling with the time it scales; see sfzKeyScaledTime.
    moveKeyScaledTimeToRegions(ampegDecaycc133, ampegDecay);
    moveKeyScaledTimeToRegions(ampegHoldcc133, ampegHold);
    moveKeyScaledTimeToRegions(pitchegDecaycc133, pitchegDecay);
    moveKeyScaledTimeToRegions(pitchegHoldcc133, pitchegHold);
    moveKeyScaledTimeToRegions(filegDecaycc133, filegDecay);
    moveKeyScaledTimeToRegions(filegHoldcc133, filegHold);
    applySampleDetune(finder);
    applyAmpLfoDepth();
    removeUnsupportedFilters();
    applyFilterKeyTracking();
}

void SfzGroup::inheritOpcodes(const SfzRegion& globalLevel)
{
    // The ids held, kept as opcodes are copied: asking the list for each global opcode
    // would take the product of two long lists.
    std::array<bool, SfzOpcodeId::count + 1> held{};
    // Ids outside the table, a negative one for instance, fall back to searching the group's list.
    const auto known = [&](int id) { return id >= 0 && id < static_cast<int>(held.size()); };
    for (const SfzOpcode& opcode : opcodes)
        if (known(opcode.id))
            held[static_cast<size_t>(opcode.id)] = true;
    for (const SfzOpcode& opcode : globalLevel.opcodes)
    {
        // Only the first global opcode of each id is copied, since the id is marked held as soon
        // as it is.
        if (known(opcode.id) ? held[static_cast<size_t>(opcode.id)] : holds(opcode.id))
            continue;
        opcodes.push_back(opcode);
        if (known(opcode.id))
            held[static_cast<size_t>(opcode.id)] = true;
    }
}

// Copying the group's opcode whole hands down exactly the one field of its value kind,
// which is the only one the parser set.
void SfzGroup::moveOpcodeToRegions(int id)
{
    // Regions lacking the id receive the group's last opcode of it; regions with their own keep
    // theirs.
    if (const SfzOpcode* last = lastOpcode(id))
        for (SfzRegion& region : regions)
            if (!region.holds(id))
                region.opcodes.push_back(*last);
    // The group drops the id even when no region took it.
    removeOpcode(id);
}

void SfzGroup::completeModulationSets()
{
    using namespace SfzOpcodeId;
    completeOpcodeSet({pitchegDepth, pitchegAttack, pitchegDecay, pitchegDelay, pitchegHold,
                       pitchegRelease, pitchegSustain});
    completeOpcodeSet({filegDepth, filegAttack, filegDecay, filegDelay, filegHold, filegRelease,
                       filegSustain});
    completeOpcodeSet({amplfoDepth, amplfoDelay, amplfoFreq});
    completeOpcodeSet({fillfoDepth, fillfoDelay, fillfoFreq});
}

void SfzGroup::completeOpcodeSet(std::initializer_list<int> members)
{
    for (SfzRegion& region : regions)
    {
        const bool setsAny = std::any_of(members.begin(), members.end(),
                                         [&](int id) { return region.holds(id); });
        // A region setting no member of a set gets none of the group's values: with group
        // pitchegDepth 1200 and a region setting only pitchegAttack, that region gains the depth
        // 1200, while a region setting neither gains nothing.
        if (!setsAny)
            continue;
        for (const int id : members)
        {
            const SfzOpcode* groupValue = lastOpcode(id);
            if (groupValue && !region.holds(id))
                region.opcodes.push_back(*groupValue);
        }
    }
}

void SfzGroup::moveKeyScaledTimeToRegions(int scaledId, int timeId)
{
    // Only a group holding the scaled opcode hands anything down; the group keeps its own time
    // opcode.
    if (!holds(scaledId))
        return;
    const double scale = lastReal(scaledId);
    const double time = lastReal(timeId, 0.001);
    for (SfzRegion& region : regions)
    {
        if (!region.holds(scaledId))
            region.appendReal(scaledId, scale);
        // A region may hold its own scale and still lack the time; it then gets the group's time,
        // or 0.001 when the group has none.
        if (!region.holds(timeId))
            region.appendReal(timeId, time);
    }
    removeOpcode(scaledId);
}

void SfzGroup::applySampleDetune(SfzSampleFinder& finder)
{
    const int groupTune = lastInt(SfzOpcodeId::tune);
    for (SfzRegion& region : regions)
        region.applySampleDetune(finder, groupTune);
}

void SfzGroup::applyAmpLfoDepth()
{
    double groupDepth = 0.0;
    if (holds(SfzOpcodeId::amplfoDepth))
    {
        // The magnitude counts, so a depth of -3 lowers the group's volume by 3 dB, as a depth of
        // 3 does.
        groupDepth = std::fabs(lastReal(SfzOpcodeId::amplfoDepth));
        SfzRegion::shiftVolume(-groupDepth);
    }
    for (SfzRegion& region : regions)
    {
        // A region with its own depth is lowered by that depth, one without it by the group's; a
        // depth of 0 leaves the region's volume alone.
        const double depth = region.holds(SfzOpcodeId::amplfoDepth)
                               ? std::fabs(region.lastReal(SfzOpcodeId::amplfoDepth))
                               : groupDepth;
        if (depth != 0.0)
            region.shiftVolume(-depth);
    }
}

void SfzGroup::removeRegionsWithoutSample(SfzSampleFinder& finder)
{
    std::erase_if(regions, [&](const SfzRegion& region) { return !region.sampleFileExists(finder); });
}

void SfzGroup::removeUnsupportedFilters()
{
    removeUnsupportedFilter();
    for (SfzRegion& region : regions)
        region.removeUnsupportedFilter();
}

void SfzGroup::applyFilterKeyTracking()
{
    SfzRegion::applyFilterKeyTracking(false);
    for (SfzRegion& region : regions)
        region.applyFilterKeyTracking(true);
}

double SfzGroup::maxVolume() const
{
    // With no regions, the result is the group's own volume value.
    double loudest = lastReal(SfzOpcodeId::volume);
    for (const SfzRegion& region : regions)
        loudest = std::max(loudest, region.lastReal(SfzOpcodeId::volume));
    return loudest;
}

bool SfzGroup::isDrumGroup() const
{
    // Both channel bounds must be 10; one of them alone does not make a drum group.
    return lastInt(SfzOpcodeId::lochan) == 10 && lastInt(SfzOpcodeId::hichan) == 10;
}

void SfzGroup::shiftVolume(double dB)
{
    // The group and every region are shifted by the same amount.
    SfzRegion::shiftVolume(dB);
    for (SfzRegion& region : regions)
        region.shiftVolume(dB);
}
