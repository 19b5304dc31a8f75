/*
 * Converts one DLS articulation, a list of connection blocks, into SF2 generators, summed
 * attenuation and pitch, and modulators. The constructor fixes the order of the work. It merges
 * duplicate blocks, records every constant block by destination, then converts each block by kind.
 * Only after that does it rewrite key-scaled times, add LFO defaults and drop modulators that
 * match the synthesiser's defaults. Constant blocks set generators or add to attenuation and
 * pitch. LFO and envelope blocks go to fixed routing generators. Other blocks become modulators,
 * merged by mergeModulator.
 */
#include "soundfont/dls/DlsArticulation.h"

#include <algorithm>
#include <cmath>

#include "soundfont/dls/DlsDefaultModulators.h"
#include "synth/Generators.h"
#include "synth/ModulatorSources.h"

namespace
{
// Rounds half away from zero into 16 bits; saturates first so that no conversion overflows.
int16_t saturate16(double value)
{
    // The negated comparisons also send NaN to INT16_MIN. Exactly -32768 and 32767 take the
    // saturated branches too, with the same results. For example 2.5 rounds to 3 and -2.5 to -3.
    const double rounded = std::round(value);
    if (!(rounded > -32768.0))
        return INT16_MIN;
    if (!(rounded < 32767.0))
        return INT16_MAX;
    return static_cast<int16_t>(rounded);
}

// DLS scales are 16.16 fixed point, so 6553600 reads as 100.0.
double scaleValue(int32_t scale) { return scale / 65536.0; }

// How a constant block sets its destination.
enum class ConstantKind
{
    plain,          // the value
    time,           // a time in timecents, where the "zero" scale means -12000
    volumeSustain,  // 0.1 % of level -> centibels of attenuation
    modSustain,     // 0.1 % of level -> 0.1 % below full
    cutoff,         // the value, except the "filter off" scale
    attenuationSum, // folded into the zone's attenuation
    pitchSum,       // folded into the zone's tuning
};

struct Destination
{
    uint16_t destination;
    int generator;
    ConstantKind constant;
    double modulatedFactor; // turns a modulated block's value into the generator's units
};

// findDestination returns the first match, so each DLS destination maps to one generator.
// Destinations absent here have no SF2 equivalent and are dropped. The sustain factor turns 0.1 %
// of level into centibels: a modulated 1000 becomes -960.
constexpr Destination kDestinations[] = {
    {dlsdst::attenuation, gen::initialAttenuation, ConstantKind::attenuationSum, -1.0},
    {dlsdst::pitch, gen::fineTune, ConstantKind::pitchSum, 1.0},
    {dlsdst::pan, gen::pan, ConstantKind::plain, 1.0},
    {dlsdst::chorusSend, gen::chorusEffectsSend, ConstantKind::plain, 1.0},
    {dlsdst::reverbSend, gen::reverbEffectsSend, ConstantKind::plain, 1.0},
    {dlsdst::lfoFrequency, gen::freqModLFO, ConstantKind::plain, 1.0},
    {dlsdst::lfoDelay, gen::delayModLFO, ConstantKind::time, 1.0},
    {dlsdst::vibratoFrequency, gen::freqVibLFO, ConstantKind::plain, 1.0},
    {dlsdst::vibratoDelay, gen::delayVibLFO, ConstantKind::time, 1.0},
    {dlsdst::eg1Attack, gen::attackVolEnv, ConstantKind::time, 1.0},
    {dlsdst::eg1Decay, gen::decayVolEnv, ConstantKind::time, 1.0},
    {dlsdst::eg1Release, gen::releaseVolEnv, ConstantKind::time, 1.0},
    {dlsdst::eg1Sustain, gen::sustainVolEnv, ConstantKind::volumeSustain, -96.0 / 100.0},
    {dlsdst::eg1Delay, gen::delayVolEnv, ConstantKind::time, 1.0},
    {dlsdst::eg1Hold, gen::holdVolEnv, ConstantKind::time, 1.0},
    {dlsdst::eg2Attack, gen::attackModEnv, ConstantKind::time, 1.0},
    {dlsdst::eg2Decay, gen::decayModEnv, ConstantKind::time, 1.0},
    {dlsdst::eg2Release, gen::releaseModEnv, ConstantKind::time, 1.0},
    {dlsdst::eg2Sustain, gen::sustainModEnv, ConstantKind::modSustain, -1.0},
    {dlsdst::eg2Delay, gen::delayModEnv, ConstantKind::time, 1.0},
    {dlsdst::eg2Hold, gen::holdModEnv, ConstantKind::time, 1.0},
    {dlsdst::filterCutoff, gen::initialFilterFc, ConstantKind::cutoff, 1.0},
    {dlsdst::filterQ, gen::initialFilterQ, ConstantKind::plain, 1.0},
};

// Returns null for any destination not in kDestinations. Both constant conversion and
// dlsDestinationToGenerator treat that as "skip".
const Destination* findDestination(uint16_t destination)
{
    for (const Destination& entry : kDestinations)
        if (entry.destination == destination)
            return &entry;
    return nullptr;
}

// LFO and envelope sources reach SF2 only through these fixed routing generators.
int routingGenerator(uint16_t source, uint16_t destination)
{
    struct Route
    {
        uint16_t source;
        uint16_t destination;
        int generator;
    };
    static constexpr Route kRoutes[] = {
        {dlssrc::lfo, dlsdst::attenuation, gen::modLfoToVolume},
        {dlssrc::lfo, dlsdst::pitch, gen::modLfoToPitch},
        {dlssrc::lfo, dlsdst::filterCutoff, gen::modLfoToFilterFc},
        {dlssrc::vibratoLfo, dlsdst::pitch, gen::vibLfoToPitch},
        {dlssrc::eg2, dlsdst::pitch, gen::modEnvToPitch},
        {dlssrc::eg2, dlsdst::filterCutoff, gen::modEnvToFilterFc},
    };
    for (const Route& route : kRoutes)
        if (route.source == source && route.destination == destination)
            return route.generator;
    return -1;
}

bool isLfoOrEnvelope(uint16_t source)
{
    return source == dlssrc::lfo || source == dlssrc::eg1 || source == dlssrc::eg2
           || source == dlssrc::vibratoLfo;
}

// eg1Shutdown counts as an envelope time even though kDestinations has no entry for it.
bool isEnvelopeTime(uint16_t destination)
{
    switch (destination)
    {
    case dlsdst::eg1Attack:
    case dlsdst::eg1Decay:
    case dlsdst::eg1Release:
    case dlsdst::eg1Delay:
    case dlsdst::eg1Hold:
    case dlsdst::eg1Shutdown:
    case dlsdst::eg2Attack:
    case dlsdst::eg2Decay:
    case dlsdst::eg2Release:
    case dlsdst::eg2Delay:
    case dlsdst::eg2Hold: return true;
    default: return false;
    }
}

// Envelope times SF2 can scale by key: the DLS time, its key-number generator, its time generator.
struct KeyScaledTime
{
    uint16_t destination;
    int keyGenerator;
    int timeGenerator;
};

constexpr KeyScaledTime kKeyScaledTimes[] = {
    {dlsdst::eg1Hold, gen::keynumToVolEnvHold, gen::holdVolEnv},
    {dlsdst::eg1Decay, gen::keynumToVolEnvDecay, gen::decayVolEnv},
    {dlsdst::eg2Hold, gen::keynumToModEnvHold, gen::holdModEnv},
    {dlsdst::eg2Decay, gen::keynumToModEnvDecay, gen::decayModEnv},
};

bool isKeyScaledTime(uint16_t destination)
{
    return std::any_of(std::begin(kKeyScaledTimes), std::end(kKeyScaledTimes),
                       [destination](const KeyScaledTime& entry) { return entry.destination == destination; });
}

// Source, control and destination each get their own bit field. Transform and scale are not part
// of the key, so blocks that differ only in those count as duplicates.
uint64_t blockKey(const DlsConnection& block)
{
    return (uint64_t(block.source) << 32) | (uint64_t(block.control) << 16) | block.destination;
}

constexpr double kLfoDefaultFrequency = -851.0; // absolute cents: 5 Hz
constexpr double kLfoDefaultDelay = -7973.0;    // timecents: 10 ms
constexpr int16_t kZeroTime = -12000;
} // namespace

DlsArticulation::DlsArticulation(const DlsConnectionList& blocks)
{
    mergeDuplicates(blocks);
    // All constants are recorded before any conversion, so isZeroTime and finishKeyScaling see a
    // constant even when its block comes after the modulated block that queries it.
    for (const DlsConnection& block : connections)
        if (block.source == dlssrc::none && block.control == dlssrc::none)
            constants[block.destination] = block.scale;
    for (const DlsConnection& block : connections)
    {
        if (block.source == dlssrc::none && block.control == dlssrc::none)
            convertConstant(block);
        else if (isLfoOrEnvelope(block.source))
            convertLfoOrEnvelope(block);
        else
            convertModulated(block);
    }
    // These steps run after the loop because they read keyScaling, constants and the LFO-used
    // flags that the conversions fill in.
    finishKeyScaling();
    setLfoDefaults();
    removeSynthDefaults();
}

// Every generator write saturates to 16 bits, and a later write to the same generator replaces the
// earlier one.
void DlsArticulation::setGenerator(int generator, double value) { generators[generator] = saturate16(value); }

// An envelope time with no constant block counts as zero. An LFO delay counts as zero only with an
// explicit zero-time scale. Modulators on a zero time and key scaling of one are both dropped.
bool DlsArticulation::isZeroTime(uint16_t destination) const
{
    const auto found = constants.find(destination);
    const bool hasConstant = found != constants.end();
    if (isEnvelopeTime(destination))
        return !hasConstant || found->second == kDlsZeroTimeScale;
    if (destination == dlsdst::lfoDelay || destination == dlsdst::vibratoDelay)
        return hasConstant && found->second == kDlsZeroTimeScale;
    return false;
}

// A later block with the same source, control and destination replaces the earlier one in
// its place. An open-addressed table of positions, grown with the distinct blocks, keeps a
// hostile block count linear in time and its memory proportional to what is kept.
void DlsArticulation::mergeDuplicates(const DlsConnectionList& blocks)
{
    // kEmpty marks a free slot in positions, which otherwise holds an index into connections.
    constexpr std::size_t kEmpty = SIZE_MAX;
    int slotBits = 6;
    std::vector<std::size_t> positions(std::size_t(1) << slotBits, kEmpty);
    const auto slotOf = [&](uint64_t key) {
        const std::size_t mask = positions.size() - 1;
        // Multiplicative hashing takes the product's top slotBits bits as the slot. Linear probing
        // then moves to the slot that already holds this key, or to the first free one.
        std::size_t slot = std::size_t((key * 0x9E3779B97F4A7C15ull) >> (64 - slotBits));
        while (positions[slot] != kEmpty && blockKey(connections[positions[slot]]) != key)
            slot = (slot + 1) & mask;
        return slot;
    };
    for (const DlsConnection& block : blocks)
    {
        const std::size_t slot = slotOf(blockKey(block));
        if (positions[slot] != kEmpty)
        {
            // A duplicate overwrites in place, so the merged block keeps the position of the first
            // occurrence.
            connections[positions[slot]] = block;
            continue;
        }
        positions[slot] = connections.size();
        connections.push_back(block);
        // Above half load the table doubles and every kept block is re-inserted, so a free slot
        // always ends the probe loop. For example, the 33rd distinct block in 64 slots triggers a
        // resize to 128.
        if (2 * connections.size() > positions.size())
        {
            ++slotBits;
            positions.assign(std::size_t(1) << slotBits, kEmpty);
            for (std::size_t i = 0; i < connections.size(); ++i)
                positions[slotOf(blockKey(connections[i]))] = i;
        }
    }
}

// Constant blocks for destinations without a table entry are ignored. Their values still stay in
// constants for isZeroTime and the LFO defaults.
void DlsArticulation::convertConstant(const DlsConnection& block)
{
    const Destination* entry = findDestination(block.destination);
    if (entry == nullptr)
        return;
    const double v = scaleValue(block.scale);
    switch (entry->constant)
    {
    case ConstantKind::plain: setGenerator(entry->generator, v); break;
    case ConstantKind::time:
        // The zero-time scale becomes -12000 timecents. Any other scale is used as is.
        setGenerator(entry->generator, block.scale == kDlsZeroTimeScale ? kZeroTime : v);
        break;
    // 1000 (full level) becomes 0 cB, 500 becomes 480 cB and 0 becomes 960 cB of attenuation.
    case ConstantKind::volumeSustain: setGenerator(entry->generator, (1000.0 - v) * 96.0 / 100.0); break;
    // 1000 becomes 0 and 0 becomes 1000.
    case ConstantKind::modSustain: setGenerator(entry->generator, 1000.0 - v); break;
    case ConstantKind::cutoff:
        // The filter-off scale leaves the cutoff generator unset.
        if (block.scale != kDlsFilterOffScale)
            setGenerator(entry->generator, v);
        break;
    case ConstantKind::attenuationSum: attenuation += v; break;
    case ConstantKind::pitchSum: pitch += v; break;
    }
}

void DlsArticulation::convertLfoOrEnvelope(const DlsConnection& block)
{
    const int generator = routingGenerator(block.source, block.destination);
    // A zero scale drops the block before the LFO is marked as used, so it adds no LFO defaults
    // either.
    if (generator < 0 || block.scale == 0)
        return;
    if (block.source == dlssrc::lfo)
        modLfoUsed = true;
    if (block.source == dlssrc::vibratoLfo)
        vibLfoUsed = true;
    const double v = scaleValue(block.scale);
    // Without a control the scale sets the routing generator directly. With a control it becomes a
    // modulator aimed at that generator, and the block is dropped if the control has no SF2
    // source.
    if (block.control == dlssrc::none)
    {
        setGenerator(generator, v);
        return;
    }
    const dlstransform::InputForm form = dlstransform::controlForm(block.transform);
    uint16_t word = 0;
    if (dlsSourceToModulatorSource(block.control, form.curve, form.bipolar, form.invert, word))
        mergeModulator(modulators, SynthModulator{word, uint16_t(generator), 0, 0, saturate16(v), 0});
}

void DlsArticulation::convertModulated(const DlsConnection& block)
{
    const uint16_t transform = block.transform;
    const bool sourceIsControl = block.source == dlssrc::none;
    // A block with no source uses its control as the source, read with the control form, and is
    // then left without a control.
    const uint16_t source = sourceIsControl ? block.control : block.source;
    const uint16_t control = sourceIsControl ? uint16_t(dlssrc::none) : block.control;
    const dlstransform::InputForm sourceForm =
        sourceIsControl ? dlstransform::controlForm(transform) : dlstransform::sourceForm(transform);
    const dlstransform::InputForm controlForm = dlstransform::controlForm(transform);
    const uint16_t destination = block.destination;
    const double v = scaleValue(block.scale);

    // RPN1 and RPN2 sources and the key-number destination have no conversion and are dropped.
    if (source == dlssrc::rpn1 || source == dlssrc::rpn2 || destination == dlsdst::keyNumber)
        return;
    if (source == dlssrc::keyNumber && control == dlssrc::none)
    {
        if (destination == dlsdst::pitch)
        {
            // For example, 12800 cents over the 128 keys gives a scale tuning of 100 cents per
            // key.
            setGenerator(gen::scaleTuning, v / 128.0);
            return;
        }
        if (isKeyScaledTime(destination))
        {
            // The slope waits for finishKeyScaling, which also needs the time's constant. A later
            // slope for the same time replaces an earlier one.
            keyScaling[destination] = v;
            return;
        }
    }
    if (isZeroTime(destination))
        return;
    // The synthesiser's own CC10 pan modulator already does this.
    if (source == dlssrc::controller(10) && control == dlssrc::none && destination == dlsdst::pan && v >= 500.0
        && v <= 1000.0)
        return;

    double amount = v;
    const int generator = dlsDestinationToGenerator(destination, amount);
    if (generator < 0)
        return;
    uint16_t sourceWord = 0;
    uint16_t amountWord = 0;
    // A source form with curve 0 takes the transform's output curve instead.
    const int sourceCurve = sourceForm.curve != 0 ? sourceForm.curve : dlstransform::output(transform);
    // If either the source or the control cannot become an SF2 source, the whole block is dropped.
    if (!dlsSourceToModulatorSource(source, sourceCurve, sourceForm.bipolar, sourceForm.invert, sourceWord)
        || !dlsSourceToModulatorSource(control, controlForm.curve, controlForm.bipolar, controlForm.invert,
                                       amountWord))
        return;

    if (source == dlssrc::pitchWheel && control == dlssrc::rpn0 && generator == gen::fineTune)
        amount = amount * 127.0 / 128.0; // the synthesiser reads the bend range as x/128
    else if (generator == gen::initialAttenuation)
    {
        // The amount is limited to plus or minus 960 cB.
        amount = std::clamp(amount, -960.0, 960.0);
        // DLS gains rise with these sources; SF2 attenuation must fall with them.
        if (source == dlssrc::keyOnVelocity || source == dlssrc::controller(7) || source == dlssrc::controller(11))
            sourceWord |= 0x80;
    }
    // A modulator with the same source, amount source, transform and destination as one already
    // listed adds to that modulator's amount.
    mergeModulator(modulators, SynthModulator{sourceWord, uint16_t(generator), amountWord, 0, saturate16(amount), 0});
}

// SF2 scales hold and decay by key about key 60, DLS from key 0: rewrite the time at key 60.
void DlsArticulation::finishKeyScaling()
{
    // constants.at cannot miss here: a time with no constant counts as zero and is skipped by the
    // check below.
    for (const KeyScaledTime& entry : kKeyScaledTimes)
    {
        const auto found = keyScaling.find(entry.destination);
        if (found == keyScaling.end() || isZeroTime(entry.destination))
            continue;
        const double slope = found->second;
        // For example, a slope of 1280 sets the key generator to -10 and adds 600 to the base time
        // at key 60.
        setGenerator(entry.keyGenerator, -slope / 128.0);
        setGenerator(entry.timeGenerator, slope * 60.0 / 128.0 + scaleValue(constants.at(entry.destination)));
    }
}

// DLS LFOs default to 5 Hz after 10 ms; SF2's defaults differ, so a used LFO gets them set.
void DlsArticulation::setLfoDefaults()
{
    if (modLfoUsed)
    {
        // Only a constant block keeps the DLS value. A constant that mapped to no generator still
        // suppresses the default.
        if (!constants.contains(dlsdst::lfoFrequency))
            setGenerator(gen::freqModLFO, kLfoDefaultFrequency);
        if (!constants.contains(dlsdst::lfoDelay))
            setGenerator(gen::delayModLFO, kLfoDefaultDelay);
    }
    if (vibLfoUsed)
    {
        if (!constants.contains(dlsdst::vibratoFrequency))
            setGenerator(gen::freqVibLFO, kLfoDefaultFrequency);
        if (!constants.contains(dlsdst::vibratoDelay))
            setGenerator(gen::delayVibLFO, kLfoDefaultDelay);
    }
}

// Runs last, after merging, so it compares each modulator with its final summed amount.
void DlsArticulation::removeSynthDefaults() { std::erase_if(modulators, isSynthDefaultModulator); }

// value is multiplied by the destination's factor only when a generator is found; on -1 it is left
// unchanged.
int dlsDestinationToGenerator(uint16_t destination, double& value)
{
    const Destination* entry = findDestination(destination);
    if (entry == nullptr)
        return -1;
    value = value * entry->modulatedFactor;
    return entry->generator;
}

bool dlsSourceToModulatorSource(uint16_t dlsSource, int curve, bool bipolar, bool invert, uint16_t& word)
{
    // A curve outside 0 to 3 is read as curve 0.
    if (curve < 0 || curve > 3)
        curve = 0;
    const auto general = [&](int index, bool forceBipolar = false) {
        word = SourceWord::make(curve, bipolar || forceBipolar, invert, false, index);
        return true;
    };
    switch (dlsSource)
    {
    case dlssrc::none: word = 0; return true;
    case dlssrc::keyOnVelocity: return general(source::velocity);
    case dlssrc::keyNumber: return general(source::keyNumber);
    // The pitch wheel is always made bipolar, whatever the transform says.
    case dlssrc::pitchWheel: return general(source::pitchWheel, true);
    case dlssrc::polyPressure: return general(source::polyPressure);
    case dlssrc::channelPressure: return general(source::channelPressure);
    case dlssrc::rpn0: return general(source::pitchWheelSensitivity);
    default: break;
    }
    // Only controllers 1 to 119 qualify. Controller 0 and the channel-mode range are rejected.
    if (dlsSource < dlssrc::controller(1) || dlsSource > dlssrc::controller(119))
        return false;
    const int number = dlsSource - dlssrc::controller0;
    // Data entry, bank select LSB and the (N)RPN selectors are not sources.
    switch (number)
    {
    case 6:
    case 32:
    case 38:
    case 98:
    case 99:
    case 100:
    case 101: return false;
    default: break;
    }
    word = SourceWord::make(curve, bipolar, invert, true, number);
    return true;
}

// The amount is not part of the key, so equal keys are merged by adding their amounts.
bool sameModulatorKey(const SynthModulator& a, const SynthModulator& b)
{
    return a.source == b.source && a.amountSource == b.amountSource && a.transform == b.transform
           && a.destination == b.destination;
}

void mergeModulator(std::vector<SynthModulator>& list, const SynthModulator& modulator)
{
    for (SynthModulator& listed : list)
        if (sameModulatorKey(listed, modulator))
        {
            // The sum is taken in int and clamped: 30000 plus 10000 stores 32767.
            listed.amount = int16_t(std::clamp(int(listed.amount) + int(modulator.amount), INT16_MIN, INT16_MAX));
            return;
        }
    // Once the list holds kMaxModulators entries, further distinct modulators are dropped without
    // notice.
    if (list.size() < DlsArticulation::kMaxModulators)
        list.push_back(modulator);
}
