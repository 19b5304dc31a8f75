/*
 * Turns the records read from a DLS file into builder elements. After reading, import runs fixed
 * steps: index the waves and the presets already present, set the soundfont texts, add one sample
 * per wave channel with the tuning and loop most used by the regions that play it, pair mono waves
 * into stereo by region phase groups, then per instrument collect all region zones and write one
 * instrument and one preset. Zone tuning, root key and loop are stored relative to the sample's
 * values, and the loudest zone's gain moves to the preset zone so instrument-zone attenuations
 * stay non-negative. One articulation of the current instrument is cached across its regions.
 */
#include <algorithm>
#include <cmath>
#include <set>
#include <tuple>
#include <utility>

#include "soundfont/Sf2Reader.h"
#include "soundfont/TextFunctions.h"
#include "soundfont/dls/DlsDefaultModulators.h"
#include "soundfont/dls/DlsImporter.h"
#include "synth/Generators.h"

namespace
{
// Values written to the sampleType attribute; a wave whose single sample is still mono can be
// paired in linkStereoPairs.
constexpr int kMonoSample = 1;
constexpr int kRightSample = 2;
constexpr int kLeftSample = 4;

// Rounds half away from zero, first pulling values no 16-bit field could hold into range.
int64_t roundedWithin(double value, double limit)
{
    // Clamping first keeps the conversion to int64_t defined for huge values; e.g. 2.5 gives 3 and
    // -2.5 gives -3.
    return static_cast<int64_t>(std::round(std::clamp(value, -limit, limit)));
}

AttributeValue unsignedValue(int64_t value)
{
    // Negative values are stored as their 32-bit two's-complement pattern; e.g. -5 becomes
    // 0xFFFFFFFB.
    return AttributeValue::fromUnsigned32(static_cast<uint32_t>(value));
}

// Modulators of one zone compared without their amount.
using ModulatorKey = std::tuple<uint16_t, uint16_t, uint32_t, uint16_t>;

ModulatorKey keyOf(const SynthModulator& modulator)
{
    return {modulator.source, modulator.amountSource, modulator.transform, modulator.destination};
}

template <typename Map>
int mostFrequent(const Map& counts, typename Map::key_type& chosen)
{
    // Leaves chosen as the caller set it when the map is empty, so the caller's value is the
    // fallback; e.g. counts {60: 2, 64: 2} choose 60.
    int best = 0;
    for (const auto& [key, count] : counts) // ascending, so a tie keeps the smallest key
        if (count > best)
        {
            best = count;
            chosen = key;
        }
    return best;
}

std::string fileStem(const std::string& path)
{
    // E.g. "dir/piano.v2.dls" gives "piano.v2"; a name without a dot is kept whole.
    const size_t slash = path.rfind('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const size_t dot = name.rfind('.');
    if (dot != std::string::npos)
        name.resize(dot);
    // A file name that is not UTF-8 is taken as Latin-1, as DLS texts are.
    return isValidUtf8(name) ? name : latin1ToUtf8(name);
}

// The globally shared modulators of an instrument's zones: those of the first zone that
// every other zone holds with the same amount, removed from every zone.
std::vector<SynthModulator> takeSharedModulators(std::vector<DlsZone>& zones)
{
    std::vector<SynthModulator> shared;
    if (zones.empty())
        return shared;
    // A lone zone gives all its modulators to the global list and keeps none.
    if (zones.size() == 1)
    {
        shared.swap(zones.front().modulators);
        return shared;
    }
    // Each key maps to its first index in the zone, since emplace keeps the first of repeated
    // keys.
    std::vector<std::map<ModulatorKey, size_t>> positions(zones.size());
    for (size_t z = 0; z < zones.size(); ++z)
        for (size_t m = 0; m < zones[z].modulators.size(); ++m)
            positions[z].emplace(keyOf(zones[z].modulators[m]), m);

    // Removals are only marked here and compacted at the end, so the indices in positions stay
    // valid through the search.
    std::vector<std::vector<bool>> removed(zones.size());
    for (size_t z = 0; z < zones.size(); ++z)
        removed[z].assign(zones[z].modulators.size(), false);
    for (size_t m = 0; m < zones[0].modulators.size(); ++m)
    {
        const SynthModulator& candidate = zones[0].modulators[m];
        if (positions[0].at(keyOf(candidate)) != m)
            continue; // a repeated key: only its first instance can be shared
        bool everywhere = true;
        for (size_t z = 1; z < zones.size() && everywhere; ++z)
        {
            const auto found = positions[z].find(keyOf(candidate));
            // A key present with another amount counts as missing: one global modulator could not
            // give both amounts.
            everywhere = found != positions[z].end() && zones[z].modulators[found->second].amount == candidate.amount;
        }
        if (!everywhere)
            continue;
        shared.push_back(candidate);
        // Only the first instance of the key is removed from each zone; later repeats stay in the
        // zone.
        for (size_t z = 0; z < zones.size(); ++z)
            removed[z][positions[z].at(keyOf(candidate))] = true;
    }
    for (size_t z = 0; z < zones.size(); ++z)
    {
        auto& list = zones[z].modulators;
        size_t kept = 0;
        // Compaction in place keeps the remaining modulators in their order.
        for (size_t m = 0; m < list.size(); ++m)
            if (!removed[z][m])
                list[kept++] = list[m];
        list.resize(kept);
    }
    return shared;
}
} // namespace

bool DlsImporter::import(Sf2Reader::Source& byteSource, const std::string& utf8Path, ISoundfontBuilder& target)
{
    source = &byteSource;
    path = utf8Path;
    builder = &target;
    // Records from an earlier call are dropped before reading.
    info.clear();
    poolTable.clear();
    waves.clear();
    instruments.clear();
    if (!readTopLevel())
        return false;
    // The order matters: waveIndex needs the wave index, and linkStereoPairs and makeZones need
    // the sample ids that addSamples records.
    indexWaves();
    setSoundfontTexts();
    addSamples();
    linkStereoPairs();
    for (const DlsInstrument& instrument : instruments)
    {
        std::vector<DlsZone> zones;
        for (const DlsRegion& region : instrument.regions)
        {
            // Zones of every region are gathered before addInstrument, so the shared modulators
            // and the loudest zone are taken over the whole instrument.
            auto made = makeZones(instrument, region);
            std::move(made.begin(), made.end(), std::back_inserter(zones));
        }
        addInstrument(instrument, zones);
    }
    // The 24-bit flag is set only when a wave deeper than 16 bits actually produced samples.
    const bool deepSamples = std::any_of(waves.begin(), waves.end(), [](const DlsWave& wave) {
        return wave.bitsPerSample > 16 && !wave.sampleIds.empty();
    });
    if (deepSamples)
        builder->set({ElementKind::soundfont}, BuilderAttribute::soundfontBitDepth, AttributeValue::fromUnsigned32(24));
    // The prepared pointer is compared by address, so clearing it stops a later load's instrument
    // at a reused address from being taken as prepared.
    preparedInstrument = nullptr;
    instrumentArticulation.reset();
    source = nullptr;
    return true;
}

void DlsImporter::indexWaves()
{
    wavesByPoolOffset.clear();
    for (size_t i = 0; i < waves.size(); ++i)
        wavesByPoolOffset.emplace(waves[i].poolOffset, static_cast<int>(i));
    takenPresets.clear();
    numbersTaken.clear();
    // Presets already in the builder count as taken, so imported ones move off their numbers; only
    // banks up to 128 and numbers up to 127 are counted.
    for (int index : builder->listIndices({ElementKind::preset}))
    {
        const ElementId id{ElementKind::preset, index};
        const uint32_t bank = builder->get(id, BuilderAttribute::bank).asUnsigned32();
        const uint32_t number = builder->get(id, BuilderAttribute::presetNumber).asUnsigned32();
        if (bank <= 128 && number <= 127)
            takePreset(static_cast<int>(bank), static_cast<int>(number));
    }
}

int DlsImporter::waveIndex(const DlsRegion& region) const
{
    // The table index goes through the pool table to a pool offset and then to a wave. If that
    // fails, it is used as a direct wave position; e.g. index 3 with an empty pool table and five
    // waves gives wave 3, otherwise -1.
    if (region.tableIndex < poolTable.size())
    {
        const auto found = wavesByPoolOffset.find(poolTable[region.tableIndex]);
        if (found != wavesByPoolOffset.end())
            return found->second;
    }
    return region.tableIndex < waves.size() ? static_cast<int>(region.tableIndex) : -1;
}

void DlsImporter::setSoundfontTexts()
{
    const auto text = [this](const char* key) {
        const auto found = info.find(key);
        return found == info.end() ? std::string() : found->second;
    };
    const ElementId soundfont{ElementKind::soundfont};
    const std::string name = text("INAM");
    // An empty name, given or not, falls back to the file's stem.
    builder->setText(soundfont, BuilderAttribute::name, name.empty() ? fileStem(path) : name);
    builder->setText(soundfont, BuilderAttribute::copyright, text("ICOP"));
    // The engineer comes from IENG when present, else from IART.
    builder->setText(soundfont, BuilderAttribute::engineer, text(info.count("IENG") ? "IENG" : "IART"));
    builder->setText(soundfont, BuilderAttribute::creationDate, text("ICRD"));
    builder->setText(soundfont, BuilderAttribute::product, text("IPRD"));
    builder->setText(soundfont, BuilderAttribute::software, text("ISFT"));
    // A present but empty ICMT stays empty; only a missing one gets the fixed text.
    builder->setText(soundfont, BuilderAttribute::comment,
                     info.count("ICMT") ? text("ICMT") : std::string("Sf2 imported from dls by Orvanelle"));
}

void DlsImporter::addSamples()
{
    using Tuning = std::pair<uint16_t, int16_t>; // unity note, fine tune
    using Loop = std::pair<uint32_t, uint32_t>;  // start, length
    // Counts per wave how often regions use each tuning and each loop, a region's own wave-sample
    // record taking precedence over its wave's.
    std::vector<std::map<Tuning, int>> tunings(waves.size());
    std::vector<std::map<Loop, int>> loops(waves.size());
    for (const DlsInstrument& instrument : instruments)
        for (const DlsRegion& region : instrument.regions)
        {
            const int w = waveIndex(region);
            if (w < 0)
                continue;
            const DlsWaveSample& ws = region.waveSample.present ? region.waveSample : waves[w].waveSample;
            ++tunings[w][{ws.unityNote, ws.fineTune}];
            if (ws.hasLoop)
                ++loops[w][{ws.loopStart, ws.loopLength}];
        }

    for (size_t i = 0; i < waves.size(); ++i)
    {
        DlsWave& wave = waves[i];
        if (wave.channels == 0)
            continue;
        // Starts from the wave's own values so a wave no region uses keeps them; e.g. regions
        // using unity notes 60, 60, 64 make 60 the root key.
        Tuning tuning{wave.waveSample.unityNote, wave.waveSample.fineTune};
        mostFrequent(tunings[i], tuning);
        wave.rootKey = std::min<uint32_t>(tuning.first, 127);
        wave.fineTune = std::clamp<int32_t>(tuning.second, -99, 99);
        // A wave's loop length counts only when its record has a loop, so a length of 0 means no
        // loop.
        Loop loop{wave.waveSample.loopStart, wave.waveSample.hasLoop ? wave.waveSample.loopLength : 0};
        mostFrequent(loops[i], loop);
        if (loop.second != 0)
        {
            // Both ends are clipped to the frame count, the end summed in 64 bits; e.g. start 100,
            // length 0xFFFFFFF0, 1000 frames gives an end of 1000.
            wave.loopStart = std::min(loop.first, wave.frames);
            wave.loopEnd = static_cast<uint32_t>(std::min<uint64_t>(uint64_t{loop.first} + loop.second, wave.frames));
        }

        const std::string baseName = wave.name.empty() ? "wave " + std::to_string(i + 1) : wave.name;
        const uint16_t channels = std::min(wave.channels, maximumWaveChannels);
        for (uint16_t c = 0; c < channels; ++c)
        {
            const ElementId id{ElementKind::sample, builder->add({ElementKind::sample})};
            std::string name = baseName;
            // Names fit 20 bytes: 19 plus "L" or "R", or 17 plus "-" and at most two digits, as
            // channels never exceed 64.
            if (channels == 2)
                name = truncateUtf8(baseName, 19) + (c == 0 ? "L" : "R");
            else if (channels > 2)
                name = truncateUtf8(baseName, 17) + "-" + std::to_string(c + 1);
            builder->setText(id, BuilderAttribute::name, name);
            builder->setText(id, BuilderAttribute::samplePath, path);
            // The wave's list offset lets the wave data be read from the source again later.
            builder->setSampleValue(id, BuilderAttribute::dlsWaveOffset, unsignedValue(wave.listOffset));
            builder->setSampleValue(id, BuilderAttribute::dlsReserved, unsignedValue(0));
            builder->setSampleValue(id, BuilderAttribute::bitsPerSample, unsignedValue(wave.bitsPerSample <= 16 ? 16 : 24));
            builder->setSampleValue(id, BuilderAttribute::sampleChannelCount, unsignedValue(channels));
            builder->setSampleValue(id, BuilderAttribute::sampleChannel, unsignedValue(c));
            builder->setSampleValue(id, BuilderAttribute::sampleLength, unsignedValue(wave.frames));
            builder->setSampleValue(id, BuilderAttribute::sampleRate, unsignedValue(wave.sampleRate ? wave.sampleRate : 44100));
            builder->setSampleValue(id, BuilderAttribute::rootKey, unsignedValue(wave.rootKey));
            builder->setSampleValue(id, BuilderAttribute::pitchCorrection, unsignedValue(wave.fineTune));
            builder->setSampleValue(id, BuilderAttribute::loopStart, unsignedValue(wave.loopStart));
            builder->setSampleValue(id, BuilderAttribute::loopEnd, unsignedValue(wave.loopEnd));
            // Only a two-channel wave gets a left and right pair, linked both ways below; every
            // other channel count gives mono samples.
            const int type = channels == 2 ? (c == 0 ? kLeftSample : kRightSample) : kMonoSample;
            builder->set(id, BuilderAttribute::sampleType, unsignedValue(type));
            wave.sampleIds.push_back(id.index);
        }
        if (channels == 2)
        {
            builder->set({ElementKind::sample, wave.sampleIds[0]}, BuilderAttribute::sampleLink, unsignedValue(wave.sampleIds[1]));
            builder->set({ElementKind::sample, wave.sampleIds[1]}, BuilderAttribute::sampleLink, unsignedValue(wave.sampleIds[0]));
        }
    }
}

void DlsImporter::linkStereoPairs()
{
    // The one still unpaired mono sample of a wave, or -1.
    const auto unpairedSample = [this](int w) {
        if (w < 0 || waves[w].sampleIds.size() != 1)
            return -1;
        const int id = waves[w].sampleIds[0];
        return builder->get({ElementKind::sample, id}, BuilderAttribute::sampleType).asUnsigned32() == kMonoSample ? id : -1;
    };
    for (const DlsInstrument& instrument : instruments)
    {
        const auto& regions = instrument.regions;
        std::vector<int> waveOf(regions.size());
        // Right-channel regions still able to pair, per phase group in region order, and
        // where each wave stands among them: a paired wave leaves every group at once.
        std::map<uint16_t, std::set<size_t>> rights;
        std::map<int, std::vector<size_t>> rightsOfWave;
        for (size_t r = 0; r < regions.size(); ++r)
        {
            waveOf[r] = waveIndex(regions[r]);
            if (regions[r].phaseGroup != 0 && regions[r].channel == 2 && unpairedSample(waveOf[r]) >= 0)
            {
                rights[regions[r].phaseGroup].insert(r);
                rightsOfWave[waveOf[r]].push_back(r);
            }
        }
        // Once a wave is paired its sample is no longer mono, so its right regions leave every
        // group.
        const auto retire = [&](int w) {
            for (size_t r : rightsOfWave[w])
                rights[regions[r].phaseGroup].erase(r);
            rightsOfWave.erase(w);
        };
        // Candidates only ever leave, so a search that failed fails again.
        std::set<std::pair<uint16_t, int>> failed;
        for (size_t r = 0; r < regions.size(); ++r)
        {
            const DlsRegion& left = regions[r];
            const int leftSample = unpairedSample(waveOf[r]);
            // A wave already paired fails unpairedSample, so its later regions are skipped here.
            if (left.phaseGroup == 0 || left.channel != 1 || leftSample < 0 || failed.count({left.phaseGroup, waveOf[r]}))
                continue;
            const auto& group = rights[left.phaseGroup];
            // The first right region in region order whose wave differs; a wave cannot pair with
            // itself.
            const auto partner = std::find_if(group.begin(), group.end(), [&](size_t c) { return waveOf[c] != waveOf[r]; });
            if (partner == group.end())
            {
                failed.insert({left.phaseGroup, waveOf[r]});
                continue;
            }
            const int rightWave = waveOf[*partner];
            const int rightSample = waves[rightWave].sampleIds[0];
            builder->set({ElementKind::sample, leftSample}, BuilderAttribute::sampleType, unsignedValue(kLeftSample));
            builder->set({ElementKind::sample, rightSample}, BuilderAttribute::sampleType, unsignedValue(kRightSample));
            builder->set({ElementKind::sample, leftSample}, BuilderAttribute::sampleLink, unsignedValue(rightSample));
            builder->set({ElementKind::sample, rightSample}, BuilderAttribute::sampleLink, unsignedValue(leftSample));
            // The left wave may have right regions too, so both waves retire.
            retire(waveOf[r]);
            retire(rightWave);
        }
    }
}

void DlsImporter::prepareInstrument(const DlsInstrument& instrument)
{
    // Consecutive regions of one instrument reuse one conversion of its connection list.
    if (preparedInstrument == &instrument)
        return;
    preparedInstrument = &instrument;
    instrumentArticulation = std::make_unique<DlsArticulation>(instrument.connections);
    waveUses.clear();
    for (const DlsRegion& region : instrument.regions)
    {
        const int w = waveIndex(region);
        if (w < 0)
            continue;
        // Records each wave's first channel; a later region naming another channel marks the wave
        // mixed, and makeZones then gives each region just one channel.
        const auto [use, added] = waveUses.try_emplace(w, WaveUse{region.channel, false});
        if (!added && use->second.firstChannel != region.channel)
            use->second.mixedChannels = true;
    }
}

std::vector<DlsZone> DlsImporter::makeZones(const DlsInstrument& instrument, const DlsRegion& region)
{
    std::vector<DlsZone> zones;
    const int w = waveIndex(region);
    // A region whose wave is unknown or made no samples gives no zone.
    if (w < 0 || waves[w].sampleIds.empty())
        return zones;
    prepareInstrument(instrument);
    const DlsWave& wave = waves[w];
    const DlsWaveSample& ws = region.waveSample.present ? region.waveSample : wave.waveSample;
    // A region's own articulation replaces the instrument's entirely.
    std::unique_ptr<DlsArticulation> own;
    if (region.hasArticulation)
        own = std::make_unique<DlsArticulation>(region.connections);
    const DlsArticulation& articulation = own ? *own : *instrumentArticulation;

    std::vector<size_t> channels;
    bool allChannels = false;
    // A single sample gives channel 0; a mixed wave gives the second sample for a right region,
    // else the first; otherwise one zone per channel.
    if (wave.sampleIds.size() == 1)
        channels.push_back(0);
    else if (waveUses[w].mixedChannels)
        channels.push_back(region.channel == 2 ? 1 : 0);
    else
    {
        allChannels = true;
        for (size_t k = 0; k < wave.sampleIds.size(); ++k)
            channels.push_back(k);
    }

    for (size_t k : channels)
    {
        DlsZone& zone = zones.emplace_back();
        zone.sampleId = wave.sampleIds[k];
        zone.generators = articulation.generators;
        zone.modulators = articulation.modulators;
        const auto range = [](uint16_t low, uint16_t high) {
            // Bounds are swapped when reversed and kept within 127; e.g. low 70, high 40 gives 40
            // | 70 << 8 = 17960.
            const int lowByte = std::min(low, high) & 0x7F;
            const int highByte = std::min<int>(std::max(low, high), 127);
            return static_cast<int16_t>(lowByte | (highByte << 8));
        };
        zone.generators[gen::keyRange] = range(region.keyLow, region.keyHigh);
        // A high velocity of 0 writes no velocity range.
        if (region.velocityHigh != 0)
            zone.generators[gen::velRange] = range(region.velocityLow, region.velocityHigh);
        if (region.keyGroup != 0)
            zone.generators[gen::exclusiveClass] = static_cast<int16_t>(std::min<uint16_t>(region.keyGroup, 127));
        const uint32_t unityNote = std::min<uint32_t>(ws.unityNote, 127);
        if (unityNote != wave.rootKey)
            zone.generators[gen::overridingRootKey] = static_cast<int16_t>(unityNote);

        // Tuning is relative to the sample's correction and split into semitones and cents; e.g.
        // fine tune 30, articulation pitch 250.4, sample correction 10 gives 270, so coarse 2 and
        // fine 70. Division truncates, so -150 gives coarse -1 and fine -50.
        const int64_t tune = roundedWithin(ws.fineTune + articulation.pitch, 1e9) - wave.fineTune;
        const int64_t coarse = std::clamp<int64_t>(tune / 100, -120, 120);
        const int64_t remainder = tune - 100 * coarse;
        if (tune < -99 || tune > 99)
            zone.generators[gen::coarseTune] = static_cast<int16_t>(coarse);
        if (remainder != 0)
            zone.generators[gen::fineTune] = static_cast<int16_t>(std::clamp<int64_t>(remainder, -99, 99));

        // Gains add, then are negated and scaled by 2.5, so attenuation rises as gain falls; e.g.
        // a wave-sample gain of -6 * 65536 and no articulation gain gives 15.
        zone.attenuation = (ws.attenuation / 65536.0 + articulation.attenuation) / -0.4;
        if (ws.hasLoop)
        {
            // Loop type 1 gives sample mode 3 (loop until release, then play on); any other type
            // loops continuously.
            zone.generators[gen::sampleModes] = static_cast<int16_t>(ws.loopType == 1 ? 3 : 1);
            // Offsets from the sample's chosen loop, so a region may loop elsewhere than the most
            // used loop.
            zone.setAddressOffset(gen::startloopAddrsOffset, gen::startloopAddrsCoarseOffset,
                                  int64_t{ws.loopStart} - wave.loopStart);
            zone.setAddressOffset(gen::endloopAddrsOffset, gen::endloopAddrsCoarseOffset,
                                  int64_t{ws.loopStart} + ws.loopLength - wave.loopEnd);
        }
        // When a wave plays on all its channels, the first two are panned hard left and right and
        // further channels stay centred.
        if (allChannels && k < 2)
            zone.generators[gen::pan] = static_cast<int16_t>(k == 0 ? -500 : 500);
        else if (region.linkOptions & 0x0002)
        {
            if (region.channel == 1 && region.phaseGroup != 0)
                zone.generators[gen::pan] = -500;
            else if (region.channel == 2)
                zone.generators[gen::pan] = 500;
        }
    }
    return zones;
}

void DlsImporter::addModulators(ElementId element, const std::vector<SynthModulator>& modulators, int& runningIndex)
{
    // The running index numbers modulators across the whole instrument, global ones first and then
    // each zone's.
    element.kind = element.kind == ElementKind::instrument ? ElementKind::instrumentGlobalModulator
                                                           : ElementKind::instrumentZoneModulator;
    for (const SynthModulator& modulator : modulators)
    {
        element.modulatorIndex = builder->add(element);
        builder->set(element, BuilderAttribute::modulatorSource, unsignedValue(modulator.source));
        builder->set(element, BuilderAttribute::modulatorDestination, unsignedValue(modulator.destination));
        builder->set(element, BuilderAttribute::modulatorAmount, AttributeValue::fromSigned16(modulator.amount));
        builder->set(element, BuilderAttribute::modulatorAmountSource, unsignedValue(modulator.amountSource));
        builder->set(element, BuilderAttribute::modulatorTransform, unsignedValue(modulator.transform));
        builder->set(element, BuilderAttribute::modulatorIndex, unsignedValue(runningIndex++));
    }
}

void DlsImporter::takePreset(int bank, int number)
{
    // A bank and number pair counts toward its bank's distinct numbers only the first time it is
    // taken.
    if (takenPresets[bank * 128 + number]++ == 0)
        ++numbersTaken[bank];
}

int DlsImporter::presetNumberFor(int bank, int program)
{
    const auto isFree = [this, bank](int number) { return takenPresets.count(bank * 128 + number) == 0; };
    if (isFree(program))
        return program;
    if (numbersTaken[bank] >= 128) // a full bank: no search, the number is shared
        return program;
    // A negative result means no free number was found, and the program number is shared.
    const int closest = nearestFreePresetNumber(program, isFree);
    return closest < 0 ? program : closest;
}

void DlsImporter::addInstrument(const DlsInstrument& instrument, std::vector<DlsZone>& zones)
{
    // The most negative zone attenuation, i.e. the greatest gain; 0 when no zone is negative.
    double loudest = 0.0;
    for (const DlsZone& zone : zones)
        loudest = std::min(loudest, zone.attenuation);
    const int64_t boost = roundedWithin(loudest, 1e9);
    // E.g. zone attenuations 30, -20 and -50 give a preset attenuation of -50 and zone values 80,
    // 30 and 0.
    const int64_t presetAttenuation = std::max<int64_t>(boost, -1440);

    const ElementId element{ElementKind::instrument, builder->add({ElementKind::instrument})};
    const std::string name = instrument.name.empty() ? "instrument " + std::to_string(element.index + 1) : instrument.name;
    builder->setText(element, BuilderAttribute::name, name);

    std::vector<SynthModulator> global = takeSharedModulators(zones);
    // A DLS default is added only when no shared modulator has its key.
    for (const SynthModulator& fallback : getDlsDefaultModulators())
        if (std::none_of(global.begin(), global.end(), [&](const SynthModulator& m) { return keyOf(m) == keyOf(fallback); }))
            global.push_back(fallback);
    int runningIndex = 0;
    addModulators(element, global, runningIndex);

    for (const DlsZone& zone : zones)
    {
        ElementId zoneId = element;
        zoneId.kind = ElementKind::instrumentZone;
        zoneId.zone = builder->add(zoneId);
        builder->set(zoneId, gen::sampleID, unsignedValue(zone.sampleId));
        // Generators equal to their default, compared as 16-bit patterns, are not written.
        for (const auto& [generator, value] : zone.generators)
            if (static_cast<uint16_t>(value) != static_cast<uint16_t>(getGeneratorDefault(generator, false)))
                builder->set(zoneId, generator, AttributeValue::fromSigned16(value));
        const int64_t relative = roundedWithin(zone.attenuation, 1e9) - presetAttenuation;
        // Only positive values are written, capped at 1440; the loudest zone gets none.
        if (relative > 0)
            builder->set(zoneId, gen::initialAttenuation, unsignedValue(std::min<int64_t>(relative, 1440)));
        addModulators(zoneId, zone.modulators, runningIndex);
    }

    static constexpr int kNotSimplified[] = {14, 18, 19, 20, 41, 42, 43, 44, 49, 53, 55, 59};
    // Every generator number outside the list is passed to simplify.
    for (int generator = 0; generator < kGeneratorCount; ++generator)
        if (std::find(std::begin(kNotSimplified), std::end(kNotSimplified), generator) == std::end(kNotSimplified))
            builder->simplify(element, generator);

    int bank;
    // The top bit selects bank 128; else a nonzero MSB in bits 8 to 14 is the bank, else the low 7
    // bits; e.g. 0x00000105 gives bank 1.
    if (instrument.bank & 0x80000000u)
        bank = 128;
    else if (const int msb = (instrument.bank >> 8) & 0x7F; msb != 0)
        bank = msb;
    else
        bank = instrument.bank & 0x7F;
    const int number = presetNumberFor(bank, static_cast<int>(instrument.program & 0x7F));
    // Taken at once so that later instruments of this load avoid the number.
    takePreset(bank, number);

    const ElementId preset{ElementKind::preset, builder->add({ElementKind::preset})};
    builder->setText(preset, BuilderAttribute::name, name);
    builder->set(preset, BuilderAttribute::bank, unsignedValue(bank));
    builder->set(preset, BuilderAttribute::presetNumber, unsignedValue(number));
    const ElementId presetZone{ElementKind::presetZone, preset.index, builder->add({ElementKind::presetZone, preset.index})};
    builder->set(presetZone, gen::instrument, unsignedValue(element.index));
    // The negative preset attenuation carries the gain of the loudest zone; it is written only
    // when some zone was below 0.
    if (boost < 0)
        builder->set(presetZone, gen::initialAttenuation, AttributeValue::fromSigned16(static_cast<int16_t>(presetAttenuation)));
}
