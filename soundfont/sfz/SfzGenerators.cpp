/*
 * Turns one SFZ region's opcode list into SF2 generators and modulators on a builder element,
 * either an instrument or an instrument zone. sfzToGenerators builds a last-value view of the
 * list, then walks every opcode in order through applyOpcode, which writes through
 * GeneratorWriter. Conditions linking opcodes, such as whether pitch_keycenter or a depth is
 * present, are read from that view, so they hold wherever the other opcode stands. Time additions
 * read back what the builder already has, so they accumulate. After the walk come the velocity
 * curve and the filter envelope and LFO, and then the collected modulators go to the builder.
 */
#include "soundfont/sfz/SfzGenerators.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "soundfont/sfz/SfzImporter.h"
#include "synth/Generators.h"

namespace
{
namespace Op = SfzOpcodeId;

// Source words of the modulators made here (general sources 2 velocity and 3 key number).
constexpr uint16_t kVelocityPositive = 0x0400;
constexpr uint16_t kVelocityNegative = 0x0480;
constexpr uint16_t kVelocityConcaveNegative = 0x0481;
constexpr uint16_t kKeyBipolar = 0x0640;

constexpr double kLn2 = 0.69314718056;
constexpr double kReleaseTriggerSeconds = 100.0; // a release sample plays out its own tail

// Rounds half away from zero into the 16-bit range; NaN gives 0.
int16_t saturate16(double value)
{
    if (std::isnan(value))
        return 0;
    return static_cast<int16_t>(std::round(std::clamp(value, -32768.0, 32767.0)));
}

int16_t saturate16(int64_t value)
{
    return static_cast<int16_t>(std::clamp<int64_t>(value, INT16_MIN, INT16_MAX));
}

uint8_t midiByte(int value)
{
    return static_cast<uint8_t>(std::clamp(value, 0, 127));
}

// 1200·log2(seconds), with anything not above 1 ms (NaN too) taken as 1 ms: 1 s gives 0, 0.5 s
// gives -1200, and 1 ms gives about -11959.
double timecents(double seconds)
{
    if (!(seconds > 0.001)) // also NaN
        seconds = 0.001;
    return 1200.0 * std::log(seconds) / kLn2;
}

// SF2 absolute cents, measured from 8.176 Hz: 8.176 Hz gives 0 and 440 Hz about 6900; ratios not
// above 0.001 are raised to 0.001.
double absoluteCents(double hertz)
{
    double ratio = hertz / 8.176;
    if (!(ratio > 0.001))
        ratio = 0.001;
    return 1200.0 * std::log(ratio) / kLn2;
}

// Only source, destination and amount are set; the other fields keep SynthModulator's defaults.
SynthModulator modulator(uint16_t source, int destination, int16_t amount)
{
    SynthModulator m;
    m.source = source;
    m.destination = static_cast<uint16_t>(destination);
    m.amount = amount;
    return m;
}

// Writes generators of one element and reads back what is already there.
class GeneratorWriter
{
public:
    // The builder and target are held by reference, so both must outlive the writer.
    GeneratorWriter(ISoundfontBuilder& builder, const ElementId& target) : builder(builder), target(target) {}

    void set(int generator, int16_t value) { builder.set(target, generator, AttributeValue::fromSigned16(value)); }
    void set(int generator, double value) { set(generator, saturate16(value)); }
    void set(int generator, int64_t value) { set(generator, saturate16(value)); }
    void setTime(int generator, double seconds) { set(generator, timecents(seconds)); }

    // An unset generator reads as 0, so additions such as the volume opcode start from no
    // attenuation.
    int existingValue(int generator)
    {
        return builder.isSet(target, generator) ? builder.get(target, generator).asSigned16() : 0;
    }

    // The generator's time in seconds, 0 when it is not set.
    double existingSeconds(int generator)
    {
        // Unset gives 0 seconds rather than timecent 0 (1 s), so a first addTime writes exactly
        // the added time.
        return builder.isSet(target, generator) ? std::pow(2.0, existingValue(generator) / 1200.0) : 0.0;
    }

    // An existing -1200 (0.5 s) plus 100 s writes the timecents of 100.5 s, 7981.
    void addTime(int generator, double seconds) { setTime(generator, existingSeconds(generator) + seconds); }

    // Both ends are clamped to 0..127; nothing forces low below high.
    void setRange(int generator, int low, int high)
    {
        builder.set(target, generator, AttributeValue::fromRange(midiByte(low), midiByte(high)));
    }

    // The other end is kept, or 127 when the range is unset, so lokey and hikey may come in either
    // order.
    void setRangeLow(int generator, int low)
    {
        const bool set = builder.isSet(target, generator);
        setRange(generator, low, set ? builder.get(target, generator).rangeHigh() : 127);
    }

    // The low end is kept, or 0 when the range is unset.
    void setRangeHigh(int generator, int high)
    {
        const bool set = builder.isSet(target, generator);
        setRange(generator, set ? builder.get(target, generator).rangeLow() : 0, high);
    }

    // A sample offset as a fine part (modulo 32768) and a coarse part (units of 32768), both
    // within the generators' limits of +-32767.
    void setOffset(int fineGenerator, int coarseGenerator, int value)
    {
        // 32767 coarse steps plus 32767 fine frames, 1073741823 frames.
        constexpr int64_t limit = int64_t{32767} * 32768 + 32767;
        // Both parts truncate toward zero and share the sign: 100000 gives fine 1696 and coarse 3,
        // and -100000 gives -1696 and -3. Both generators are written, even when a part is zero.
        const int64_t offset = std::clamp<int64_t>(value, -limit, limit);
        set(fineGenerator, static_cast<int16_t>(offset % 32768));
        set(coarseGenerator, static_cast<int16_t>(offset / 32768));
    }

    // Splits the region's scaled time into a key-scaling generator and a base time through
    // sfzKeyScaledTime, which rereads the whole opcode list.
    void setKeyScaledTime(const std::vector<SfzOpcode>& list, int scaledId, int timeId,
                          int keyScaleGenerator, int timeGenerator)
    {
        double base = 0.0;
        int keyScale = 0;
        sfzKeyScaledTime(list, base, keyScale, scaledId, timeId);
        set(keyScaleGenerator, int64_t{keyScale});
        setTime(timeGenerator, base);
    }

    const ElementId& element() const { return target; }

private:
    ISoundfontBuilder& builder;
    const ElementId& target;
};

// A release trigger overrides any loop_mode text. It and one_shot add 100 s to both envelope
// releases on top of what is already set. The other modes are SF2 sample modes: 0 no loop, 1
// continuous loop, 3 loop until release.
void applyLoopMode(GeneratorWriter& out, const SfzRegion& last, const std::string& mode)
{
    const auto lengthenReleases = [&out] {
        out.addTime(gen::releaseVolEnv, kReleaseTriggerSeconds);
        out.addTime(gen::releaseModEnv, kReleaseTriggerSeconds);
    };
    if (last.triggersOnRelease())
    {
        lengthenReleases();
        out.set(gen::sampleModes, int16_t{2}); // sounds only once the note is released
    }
    else if (mode == "no_loop")
        out.set(gen::sampleModes, int16_t{0});
    else if (mode == "one_shot")
    {
        lengthenReleases();
        out.set(gen::sampleModes, int16_t{0});
    }
    else if (mode == "loop_continuous")
        out.set(gen::sampleModes, int16_t{1});
    else if (mode == "loop_sustain")
        out.set(gen::sampleModes, int16_t{3});
    // Any other text sets no loop mode of its own.
}

// One opcode of the walk.
void applyOpcode(GeneratorWriter& out, SfzRegion& region, const SfzRegion& last, const SfzOpcode& opcode)
{
    // value is the opcode's integer form and real its floating form; each case uses the one its
    // unit needs, and saturation keeps every write within 16 bits.
    const int value = opcode.intValue;
    const double real = opcode.realValue;
    // Sample offsets go only on instrument zones, and an offset of 0 writes nothing.
    const bool isZone = out.element().kind == ElementKind::instrumentZone;
    switch (opcode.id)
    {
    case Op::key:
        out.setRange(gen::keyRange, value, value);
        // The root key is skipped when a pitch_keycenter appears anywhere in the region, before or
        // after key.
        if (!last.holds(Op::pitchKeycenter))
            out.set(gen::overridingRootKey, static_cast<int16_t>(midiByte(value)));
        break;
    case Op::lokey: out.setRangeLow(gen::keyRange, value); break;
    case Op::hikey: out.setRangeHigh(gen::keyRange, value); break;
    case Op::lovel: out.setRangeLow(gen::velRange, value); break;
    case Op::hivel: out.setRangeHigh(gen::velRange, value); break;
    case Op::pitchKeycenter:
        // -1 (no key) removes the override: the sample's own root key plays.
        out.set(gen::overridingRootKey, static_cast<int16_t>(std::clamp(value, -1, 127)));
        break;
    case Op::group:
        // An exclusive class is set only when the region's last off_by equals this group value.
        if (last.holds(Op::offBy) && last.lastInt(Op::offBy) == value)
            out.set(gen::exclusiveClass, static_cast<int16_t>(std::clamp(value, 0, 65535)));
        break;
    case Op::tune: out.set(gen::fineTune, int64_t{value}); break;
    case Op::transpose: out.set(gen::coarseTune, int64_t{value}); break;
    case Op::delay:
        // Adds to the delays of both envelopes and both LFOs: delay=0.5 with ampeg_delay=0.2 gives
        // a volume envelope delay of 0.7 s, in either order.
        for (int generator : {gen::delayModEnv, gen::delayModLFO, gen::delayVibLFO, gen::delayVolEnv})
            out.addTime(generator, real);
        break;
    case Op::offset:
        if (isZone && value != 0)
            out.setOffset(gen::startAddrsOffset, gen::startAddrsCoarseOffset, value);
        break;
    case Op::end:
        if (isZone && value != 0)
            out.setOffset(gen::endAddrsOffset, gen::endAddrsCoarseOffset, value);
        break;
    case Op::loopStart:
        if (isZone && value != 0)
            out.setOffset(gen::startloopAddrsOffset, gen::startloopAddrsCoarseOffset, value);
        break;
    case Op::loopEnd:
        if (isZone && value != 0)
            out.setOffset(gen::endloopAddrsOffset, gen::endloopAddrsCoarseOffset, value);
        break;
    case Op::loopMode: applyLoopMode(out, last, opcode.text); break;
    case Op::volume:
        // Adds to an attenuation already there (the stereo placement's).
        out.set(gen::initialAttenuation, 10.0 * (out.existingValue(gen::initialAttenuation) / 10.0 - real / 0.4));
        break;
    case Op::pitchKeytrack: out.set(gen::scaleTuning, int64_t{value}); break;
    // Percent to the generator's tenths of a percent: 50 gives 500.
    case Op::effect2: out.set(gen::chorusEffectsSend, 10.0 * real); break;
    case Op::effect1: out.set(gen::reverbEffectsSend, 10.0 * real); break;
    case Op::cutoff:
        // The velocity modulator lowers the cutoff for soft notes, so full velocity gets it raised.
        out.set(gen::initialFilterFc, absoluteCents(real) + last.lastInt(Op::filVeltrack));
        break;
    // Decibels to centibels: 10 gives 100.
    case Op::resonance: out.set(gen::initialFilterQ, 10.0 * real); break;
    case Op::filVeltrack:
        // With a cutoff, the negative velocity source with the negated amount pairs with the
        // raised cutoff above; without one, the positive source takes the amount as is.
        if (last.holds(Op::cutoff))
            region.addModulator(modulator(kVelocityNegative, gen::initialFilterFc, saturate16(-int64_t{value})));
        else
            region.addModulator(modulator(kVelocityPositive, gen::initialFilterFc, saturate16(int64_t{value})));
        break;
    case Op::filKeytrack:
        // The amount is 64 times the value, so 100 gives 6400, saturated to 16 bits.
        region.addModulator(modulator(kKeyBipolar, gen::initialFilterFc, saturate16(int64_t{value} * 64)));
        break;
    case Op::ampVeltrack:
        // 9.6 cB per percent, truncated toward zero; in integers so that 100 gives exactly 960.
        region.addModulator(
            modulator(kVelocityConcaveNegative, gen::initialAttenuation, saturate16(int64_t{value} * 96 / 10)));
        break;
    case Op::ampegDelay: out.addTime(gen::delayVolEnv, real); break;
    case Op::ampegAttack:
        // setTime would give about -11959 for 1 ms, so exactly 0.001 s is written as -12000
        // instead.
        if (real == 0.001)
            out.set(gen::attackVolEnv, int16_t{-12000});
        else
            out.setTime(gen::attackVolEnv, real);
        break;
    case Op::ampegHold:
        // When the cc133 form is present, it writes this time with key scaling, so the plain one
        // is skipped; decay below does the same.
        if (!last.holds(Op::ampegHoldcc133))
            out.setTime(gen::holdVolEnv, real);
        break;
    case Op::ampegDecay:
        if (!last.holds(Op::ampegDecaycc133))
            out.setTime(gen::decayVolEnv, real);
        break;
    case Op::ampegSustain:
        // Percent to centibels of attenuation: 100 gives 0, 50 about 60, and 10 gives 200;
        // anything below 0.1 gives 1440.
        out.set(gen::sustainVolEnv, real >= 0.1 ? -200.0 * std::log10(real / 100.0) : 1440.0);
        break;
    case Op::ampegRelease: out.setTime(gen::releaseVolEnv, real); break;
    case Op::ampegHoldcc133:
        out.setKeyScaledTime(last.opcodes, Op::ampegHoldcc133, Op::ampegHold, gen::keynumToVolEnvHold,
                             gen::holdVolEnv);
        break;
    case Op::ampegDecaycc133:
        out.setKeyScaledTime(last.opcodes, Op::ampegDecaycc133, Op::ampegDecay, gen::keynumToVolEnvDecay,
                             gen::decayVolEnv);
        break;
    case Op::amplfoDelay: out.addTime(gen::delayModLFO, real); break;
    case Op::amplfoFreq: out.set(gen::freqModLFO, absoluteCents(real)); break;
    case Op::amplfoDepth: out.set(gen::modLfoToVolume, 10.0 * real); break;
    case Op::pitchegDelay:
        // Without pitcheg_depth the modulation envelope may go to the filter, so this delay is
        // left out.
        if (last.holds(Op::pitchegDepth))
            out.addTime(gen::delayModEnv, real);
        break;
    case Op::pitchegAttack: out.setTime(gen::attackModEnv, real); break;
    case Op::pitchegHold:
        if (!last.holds(Op::pitchegHoldcc133))
            out.setTime(gen::holdModEnv, real);
        break;
    case Op::pitchegDecay:
        if (!last.holds(Op::pitchegDecaycc133))
            out.setTime(gen::decayModEnv, real);
        break;
    // 100 % gives 0 and 0 % gives 1000.
    case Op::pitchegSustain: out.set(gen::sustainModEnv, 1000.0 - 10.0 * real); break;
    case Op::pitchegRelease: out.setTime(gen::releaseModEnv, real); break;
    case Op::pitchegHoldcc133:
        out.setKeyScaledTime(last.opcodes, Op::pitchegHoldcc133, Op::pitchegHold, gen::keynumToModEnvHold,
                             gen::holdModEnv);
        break;
    case Op::pitchegDecaycc133:
        out.setKeyScaledTime(last.opcodes, Op::pitchegDecaycc133, Op::pitchegDecay, gen::keynumToModEnvDecay,
                             gen::decayModEnv);
        break;
    case Op::pitchegDepth: out.set(gen::modEnvToPitch, int64_t{value}); break;
    case Op::pitchlfoDelay:
        // A pitch LFO delay counts only when pitchlfo_depth is present.
        if (last.holds(Op::pitchlfoDepth))
            out.addTime(gen::delayVibLFO, real);
        break;
    case Op::pitchlfoFreq: out.set(gen::freqVibLFO, absoluteCents(real)); break;
    case Op::pitchlfoDepth: out.set(gen::vibLfoToPitch, int64_t{value}); break;
    default: break; // set by the instrument assembly, or used up before the conversion
    }
}

// A flat velocity curve becomes a fixed velocity.
void applyVelocityCurve(GeneratorWriter& out, const SfzRegion& last)
{
    // Both curve points are needed. If amp_velcurve_1 and amp_velcurve_127 are both 0.5, each
    // gives 63.5, rounded to 64, so every note plays at velocity 64; unequal points set nothing.
    if (!last.holds(Op::ampVelcurve1) || !last.holds(Op::ampVelcurve127))
        return;
    const int16_t low = saturate16(127.0 * last.lastReal(Op::ampVelcurve1));
    const int16_t high = saturate16(127.0 * last.lastReal(Op::ampVelcurve127));
    if (low == high)
        out.set(gen::velocity, static_cast<int16_t>(midiByte(low)));
}

// SF2 has one modulation envelope: the filter envelope takes it when the pitch envelope does
// not, and shares it only when both would set the same times and levels.
void applyFilterEnvelope(GeneratorWriter& out, const SfzRegion& last)
{
    if (!last.holds(Op::filegDepth))
        return;
    if (last.holds(Op::pitchegDepth))
    {
        static constexpr std::pair<int, int> pairs[] = {
            {Op::filegDelay, Op::pitchegDelay},           {Op::filegAttack, Op::pitchegAttack},
            {Op::filegHold, Op::pitchegHold},             {Op::filegDecay, Op::pitchegDecay},
            {Op::filegSustain, Op::pitchegSustain},       {Op::filegRelease, Op::pitchegRelease},
            {Op::filegHoldcc133, Op::pitchegHoldcc133}, {Op::filegDecaycc133, Op::pitchegDecaycc133}};
        // Any differing parameter drops the filter envelope entirely. When all are equal, the walk
        // has already set the shared timing, so only the depth is written.
        for (const auto& [filter, pitch] : pairs)
            if (last.lastReal(filter) != last.lastReal(pitch))
                return;
        out.set(gen::modEnvToFilterFc, int64_t{last.lastInt(Op::filegDepth)});
        return;
    }
    // The delay is added, so a delay opcode from the walk still counts; hold and decay give way to
    // their cc133 forms.
    if (last.holds(Op::filegDelay))
        out.addTime(gen::delayModEnv, last.lastReal(Op::filegDelay));
    if (last.holds(Op::filegAttack))
        out.setTime(gen::attackModEnv, last.lastReal(Op::filegAttack));
    if (last.holds(Op::filegHold) && !last.holds(Op::filegHoldcc133))
        out.setTime(gen::holdModEnv, last.lastReal(Op::filegHold));
    if (last.holds(Op::filegDecay) && !last.holds(Op::filegDecaycc133))
        out.setTime(gen::decayModEnv, last.lastReal(Op::filegDecay));
    if (last.holds(Op::filegSustain))
        out.set(gen::sustainModEnv, 1000.0 - 10.0 * last.lastReal(Op::filegSustain));
    if (last.holds(Op::filegRelease))
        out.setTime(gen::releaseModEnv, last.lastReal(Op::filegRelease));
    if (last.holds(Op::filegHoldcc133))
        out.setKeyScaledTime(last.opcodes, Op::filegHoldcc133, Op::filegHold, gen::keynumToModEnvHold, gen::holdModEnv);
    if (last.holds(Op::filegDecaycc133))
        out.setKeyScaledTime(last.opcodes, Op::filegDecaycc133, Op::filegDecay, gen::keynumToModEnvDecay,
                             gen::decayModEnv);
    out.set(gen::modEnvToFilterFc, int64_t{last.lastInt(Op::filegDepth)});
}

// Likewise the one modulation LFO, shared with the amplitude LFO only at the same delay and rate.
void applyFilterLfo(GeneratorWriter& out, const SfzRegion& last)
{
    if (!last.holds(Op::fillfoDepth))
        return;
    if (last.holds(Op::amplfoDepth))
    {
        // An unequal delay or rate drops the filter LFO. At equal ones the amplitude LFO opcodes
        // have already set both, so only the depth follows.
        if (last.lastReal(Op::fillfoDelay) != last.lastReal(Op::amplfoDelay)
            || last.lastReal(Op::fillfoFreq) != last.lastReal(Op::amplfoFreq))
            return;
    }
    else
    {
        if (last.holds(Op::fillfoDelay))
            out.addTime(gen::delayModLFO, last.lastReal(Op::fillfoDelay));
        if (last.holds(Op::fillfoFreq))
            out.set(gen::freqModLFO, absoluteCents(last.lastReal(Op::fillfoFreq)));
    }
    out.set(gen::modLfoToFilterFc, int64_t{last.lastInt(Op::fillfoDepth)});
}
} // namespace

void sfzToGenerators(SfzRegion& region, ISoundfontBuilder& builder, const ElementId& target,
                     int defaultModulatorSet)
{
    GeneratorWriter out(builder, target);
    // Conditions and last values are read from the compact list, so that a long list
    // stays linear to walk.
    const SfzRegion last = SfzRegion::lastOpcodesOf(region.opcodes);
    // Opcodes apply in list order, so for plain sets the last of a repeated opcode wins, while
    // added times accumulate.
    for (const SfzOpcode& opcode : region.opcodes)
        applyOpcode(out, region, last, opcode);

    // These run after the walk, so their added times stack on the walk's delays and their sets
    // replace the walk's values.
    applyVelocityCurve(out, last);
    applyFilterEnvelope(out, last);
    applyFilterLfo(out, last);
    if (target.kind == ElementKind::instrument)
    {
        // Amount 0 switches the default velocity modulators off for the whole instrument, unless
        // the group's own velocity tracking came first.
        region.addModulator(modulator(kVelocityConcaveNegative, gen::initialAttenuation, 0));
        region.addModulator(modulator(kVelocityNegative, gen::initialFilterFc, 0));
    }
    // Every collected modulator, including those from the walk and the two above, is passed on
    // with the default modulator set.
    for (const SynthModulator& m : region.modulators)
        SfzImporter::addModulatorToBuilder(builder, target, m, defaultModulatorSet);
}

// Fits an SF2 key-scaled time to SFZ's linear one, where the time at key k is time + scale·k/127
// and time defaults to 1 ms. The fit is matched at the range's two ends: keyScale is timecents per
// key, and base is the time at key 60. With time 1 and scale 127 over keys 0-127, the ends are 1 s
// and 2 s, keyScale is -1200/127 rounded to -9, and base is 2^(60/127), about 1.39 s.
void sfzKeyScaledTime(const std::vector<SfzOpcode>& list, double& base, int& keyScale,
                      int scaledId, int timeId)
{
    const SfzRegion last = SfzRegion::lastOpcodesOf(list);
    const double time = last.lastReal(timeId, 0.001);
    const double scale = last.lastReal(scaledId);
    int low = 0;
    int high = 127;
    // key sets both ends, and lokey and hikey then override either one.
    if (last.holds(Op::key))
        low = high = last.lastInt(Op::key);
    if (last.holds(Op::lokey))
        low = last.lastInt(Op::lokey);
    if (last.holds(Op::hikey))
        high = last.lastInt(Op::hikey);
    low = midiByte(low);
    high = midiByte(high);

    const double timeLow = time + scale * low / 127.0;
    const double timeHigh = time + scale * high / 127.0;
    // A single key, or an end time that is not positive so its log cannot be taken, keeps the low
    // end's time with no scaling.
    if (low == high || !(timeLow > 0.0) || !(timeHigh > 0.0))
    {
        base = timeLow;
        keyScale = 0;
        return;
    }
    const double ratio = timeLow / timeHigh;
    keyScale = saturate16(1200.0 * std::log2(ratio) / (high - low));
    // Extrapolates from the low end to key 60: scaling base by keyScale·(60 - low) timecents gives
    // back timeLow.
    base = timeLow * std::pow(ratio, static_cast<double>(low - 60) / (high - low));
}
