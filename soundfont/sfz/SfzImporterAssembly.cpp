/*
 * Turns parsed SFZ groups into one soundfont preset through an ISoundfontBuilder. import parses
 * the file, prepares the groups with one sample finder and then calls fillBuilder. fillBuilder
 * names the soundfont and the preset from the path and adds, for each group, an instrument and a
 * preset zone pointing at it. addZones writes the group's opcodes to the instrument and then adds
 * one or two sample zones per region. After that, the key and velocity ranges of all zones are
 * unioned onto the preset zone, and the instrument's own ranges are reset.
 */
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "soundfont/TextFunctions.h"
#include "soundfont/sfz/SfzGenerators.h"
#include "soundfont/sfz/SfzImporter.h"
#include "soundfont/sfz/SfzStereoPlacement.h"

namespace
{
constexpr int kNameLength = 20;
constexpr int kKeyRange = 43;
constexpr int kVelocityRange = 44;
constexpr int kInstrument = 41;
constexpr int kSampleId = 53;
constexpr int kInitialAttenuation = 48;
constexpr int kPan = 17;
// Generators a builder may merge across the zones of a finished instrument.
constexpr int kSimplifiedGenerators[] = {48, 8, 52, 54, 57, 33, 34, 36, 35, 37, 38};

// Generator amounts go in as 16 bits: a value above 65535 wraps, which is why addZones skips
// regions whose sample indices pass that limit.
AttributeValue generatorValue(int value)
{
    return AttributeValue::fromUnsigned16(static_cast<uint16_t>(value));
}

// The number of three leading ASCII digits, 0 above 127; -1 without them.
int leadingNumber(const std::string& text)
{
    // For "042 Piano" this gives 42 and for "200x" it gives 0. For "4 Piano" it gives -1, since
    // the first three characters must all be digits.
    if (text.size() < 3 || !std::all_of(text.begin(), text.begin() + 3,
                                        [](char c) { return c >= '0' && c <= '9'; }))
        return -1;
    const int number = parseInt(text.substr(0, 3));
    return number > 127 ? 0 : number;
}

// A group's own label wins, and a single group takes the preset name. Otherwise truncateUtf8 cuts
// the preset name to 18 (fewer than ten groups) or 17 and adds a one-based suffix, so the third of
// 12 groups ends in "-3" and a two-digit suffix still fits the 20 of kNameLength.
std::string instrumentName(const SfzGroup& group, const std::string& presetName, size_t position,
                           size_t groupCount)
{
    if (!group.label.empty())
        return group.label;
    if (groupCount < 2)
        return presetName;
    const int room = groupCount < 10 ? 18 : 17;
    return truncateUtf8(presetName, room) + "-" + std::to_string(position + 1);
}

struct RangeUnion
{
    // These start inverted, low 127 above high 0, so a union that saw no range keeps low > high
    // and the caller can tell it apart from a real one.
    int keyLow = 127, keyHigh = 0, velocityLow = 127, velocityHigh = 0;

    // Widens the union with the element's key and velocity ranges, each only when that generator
    // is set there.
    void add(ISoundfontBuilder& builder, const ElementId& element)
    {
        if (builder.isSet(element, kKeyRange))
        {
            const AttributeValue range = builder.get(element, kKeyRange);
            keyLow = std::min<int>(keyLow, range.rangeLow());
            keyHigh = std::max<int>(keyHigh, range.rangeHigh());
        }
        if (builder.isSet(element, kVelocityRange))
        {
            const AttributeValue range = builder.get(element, kVelocityRange);
            velocityLow = std::min<int>(velocityLow, range.rangeLow());
            velocityHigh = std::max<int>(velocityHigh, range.rangeHigh());
        }
    }
};

void writeKeyAndVelocityUnion(ISoundfontBuilder& builder, const ElementId& instrument,
                              const ElementId& presetZone)
{
    RangeUnion ranges;
    // Visits every zone of the instrument by index, then the instrument's global level, so a range
    // set once for all zones counts too. Zones at 36-48 and 50-60 give 36-60.
    ElementId zone{ElementKind::instrumentZone, instrument.index};
    for (const int position : builder.listIndices(zone))
    {
        zone.zone = position;
        ranges.add(builder, zone);
    }
    ranges.add(builder, instrument);
    // Without any key range the preset zone gets the full 0-127; without any velocity range no
    // velocity range is written at all.
    if (ranges.keyLow > ranges.keyHigh)
        builder.set(presetZone, kKeyRange, AttributeValue::fromRange(0, 127));
    else
        builder.set(presetZone, kKeyRange,
                    AttributeValue::fromRange(static_cast<uint8_t>(ranges.keyLow),
                                              static_cast<uint8_t>(ranges.keyHigh)));
    if (ranges.velocityLow <= ranges.velocityHigh)
        builder.set(presetZone, kVelocityRange,
                    AttributeValue::fromRange(static_cast<uint8_t>(ranges.velocityLow),
                                              static_cast<uint8_t>(ranges.velocityHigh)));
}

// Appends a zone to the instrument, storing the index from add in zone.zone, and points it at the
// sample.
ElementId addZone(ISoundfontBuilder& builder, const ElementId& instrument, int sample)
{
    ElementId zone{ElementKind::instrumentZone, instrument.index};
    zone.zone = builder.add(zone);
    builder.set(zone, kSampleId, generatorValue(sample));
    return zone;
}
} // namespace

bool SfzImporter::import(const std::string& path, ISoundfontBuilder& builder, bool createSoundfont,
                         const SfzImportOptions& importOptions)
{
    // A failed parse leaves the builder untouched and returns false; past that point import
    // returns true.
    if (!parse(path, importOptions))
        return false;
    // One finder for the whole import: the preparation and the assembly look up the same
    // sample texts.
    SfzSampleFinder finder(parentFolder(path));
    // prepareGroups runs before fillBuilder because its drum answer picks the bank.
    const bool allDrums = prepareGroups(finder);
    fillBuilder(builder, path, createSoundfont, allDrums, finder);
    return true;
}

void SfzImporter::fillBuilder(ISoundfontBuilder& builder, const std::string& path,
                              bool newSoundfont, bool allDrums, SfzSampleFinder& finder)
{
    // Bank and preset number stay 0 unless the path names them. A set made only of drum groups
    // moves the bank to 128 whatever the folder says.
    int bank = 0;
    int presetNumber = 0;
    const std::string name = nameFromPath(path, bank, presetNumber);
    if (allDrums)
        bank = 128;

    const ElementId soundfont{ElementKind::soundfont};
    // A new soundfont is added and named after the file; an existing one takes
    // options.soundfontName instead. The comment text is written in both cases.
    if (newSoundfont)
    {
        builder.add(soundfont);
        builder.setText(soundfont, BuilderAttribute::name, name);
    }
    else
        builder.setText(soundfont, BuilderAttribute::name, options.soundfontName);
    builder.setText(soundfont, BuilderAttribute::comment, "Sf2 imported from sfz by Orvanelle");

    ElementId preset{ElementKind::preset};
    preset.index = builder.add(preset);
    builder.setText(preset, BuilderAttribute::name, name);
    builder.set(preset, BuilderAttribute::bank, AttributeValue::fromUnsigned32(static_cast<uint32_t>(bank)));
    builder.set(preset, BuilderAttribute::presetNumber,
                AttributeValue::fromUnsigned32(static_cast<uint32_t>(presetNumber)));

    // Each group gets its own instrument and one preset zone. The preset zone's instrument
    // generator holds instrument.index, which also passes through 16 bits.
    for (size_t position = 0; position < groups.size(); ++position)
    {
        SfzGroup& group = groups[position];
        ElementId instrument{ElementKind::instrument};
        instrument.index = builder.add(instrument);
        builder.setText(instrument, BuilderAttribute::name,
                        instrumentName(group, name, position, groups.size()));

        ElementId presetZone{ElementKind::presetZone, preset.index};
        presetZone.zone = builder.add(presetZone);
        builder.set(presetZone, kInstrument, generatorValue(instrument.index));

        // The union must come after addZones, which creates the zones it reads, and before the
        // resets below, which remove the instrument-level ranges it counts.
        addZones(group, builder, instrument, finder, options.defaultModulatorSet);
        writeKeyAndVelocityUnion(builder, instrument, presetZone);
        // Each generator in kSimplifiedGenerators is passed to builder.simplify on the finished
        // instrument; neither range generator is among them.
        for (const int generator : kSimplifiedGenerators)
            builder.simplify(instrument, generator);
        // Counted in the union; the preset zone carries them now.
        builder.reset(instrument, kVelocityRange);
        builder.reset(instrument, kKeyRange);
    }
}

std::string SfzImporter::nameFromPath(const std::string& path, int& bank, int& preset) const
{
    // rfind returns npos on a path without '/', and npos + 1 wraps to 0, so the whole path becomes
    // the base. The extension after the last dot is then dropped.
    std::string base = path.substr(path.rfind('/') + 1);
    if (const size_t dot = base.rfind('.'); dot != std::string::npos)
        base.erase(dot);
    const std::string folder = parentFolder(path);
    const std::string folderName = folder.substr(folder.rfind('/') + 1);

    // For "/kits/001 Bank/042-Piano.sfz" the preset becomes 42 and the base becomes "Piano" after
    // dropping three digits and one separator. The bank becomes 1, taken from the folder name.
    if (const int number = leadingNumber(base); number >= 0)
    {
        preset = number;
        base.erase(0, 3);
        if (!base.empty() && (base[0] == ' ' || base[0] == '-' || base[0] == '.' || base[0] == '_'))
            base.erase(0, 1);
    }
    if (const int number = leadingNumber(folderName); number >= 0)
        bank = number;
    // A name made only of the number falls back to options.defaultName before the cut to
    // kNameLength.
    if (base.empty())
        base = options.defaultName;
    return truncateUtf8(base, kNameLength);
}

void SfzImporter::addZones(SfzGroup& group, ISoundfontBuilder& builder, const ElementId& instrument,
                           SfzSampleFinder& finder, int defaultModulatorSet)
{
    // Group opcodes go to the instrument's global level first, so every region zone added below
    // shares them.
    sfzToGenerators(group, builder, instrument, defaultModulatorSet);
    for (SfzRegion& region : group.regions)
    {
        ElementId sampleId = instrument;
        // sampleId is a scratch id: addSample overwrites it and nothing after this reads it.
        std::vector<int> samples = region.addSample(builder, sampleId, finder);
        // A zone names its sample by a 16-bit generator: later samples cannot be played.
        if (samples.empty() || samples.back() > UINT16_MAX)
            continue;
        const ElementId first{ElementKind::sample, samples.front()};
        // The loop and length of the first channel serve all channels of the region.
        region.applySampleLoop(builder.get(first, BuilderAttribute::loopStart).asUnsigned32(),
                               builder.get(first, BuilderAttribute::loopEnd).asUnsigned32(),
                               builder.get(first, BuilderAttribute::sampleLength).asUnsigned32());

        // A missing pan and a pan of 0 both read 0 here; hasPan keeps a mono zone without a pan
        // opcode from getting a pan generator.
        const bool hasPan = region.holds(SfzOpcodeId::pan);
        const double pan = region.lastReal(SfzOpcodeId::pan);
        // At pan -100 the second channel is dropped and the first kept; at 100 the first goes. The
        // single sample left then takes the mono branch below.
        if (samples.size() == 2 && hasPan && std::fabs(pan) >= 99.9)
        {
            // Panned fully to one side, a stereo file plays that side's channel alone.
            if (pan < 0)
                samples.pop_back();
            else
                samples.erase(samples.begin());
        }

        if (samples.size() == 2)
        {
            // sfzStereoPlacement gives each channel its own attenuation and pan, and both are
            // written before that channel's region generators.
            const SfzStereoPlacement placement = sfzStereoPlacement(region);
            for (int side = 0; side < 2; ++side)
            {
                const ElementId zone = addZone(builder, instrument, samples[side]);
                builder.set(zone, kInitialAttenuation,
                            AttributeValue::fromSigned16(placement.attenuation[side]));
                builder.set(zone, kPan, AttributeValue::fromSigned16(placement.pan[side]));
                sfzToGenerators(region, builder, zone, defaultModulatorSet);
            }
        }
        else if (samples.size() == 1)
        {
            const ElementId zone = addZone(builder, instrument, samples.front());
            sfzToGenerators(region, builder, zone, defaultModulatorSet);
            // The pan from sfzMonoPan is written after the region's generators, so it is the last
            // value set for kPan on this zone.
            if (hasPan)
                builder.set(zone, kPan, AttributeValue::fromSigned16(sfzMonoPan(pan)));
        }
        // Files of three and more channels have no place in a zone.
    }
}
