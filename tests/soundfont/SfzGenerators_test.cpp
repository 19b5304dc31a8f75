/*
 * Checks how SFZ region opcodes become SoundFont generators and modulators on an instrument zone
 * or on the instrument, and how pan, width and position become the attenuation and pan of a stereo
 * pair. Each case parses name/value pairs into an SfzRegion and runs sfzToGenerators against a
 * RecordingSoundfontBuilder that already holds one instrument and one zone. It then compares the
 * complete generator map the builder holds and, where relevant, its modulator list. A fresh
 * builder is made for every case, so nothing carries over between rows.
 */
#include "soundfont/sfz/SfzGenerators.h"

#include <cmath>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "soundfont/sfz/SfzStereoPlacement.h"
#include "synth/Generators.h"
#include "tests/support/RecordingSoundfontBuilder.h"

namespace
{
using Opcodes = std::vector<std::pair<std::string, std::string>>;
using Generators = std::map<int, int>;

// Parses each pair in list order, so the region keeps the opcode order of the table; several rows
// rely on that order, such as a later loop_mode or a repeated amp_veltrack.
SfzRegion regionOf(const Opcodes& opcodes)
{
    SfzRegion region;
    for (const auto& [name, value] : opcodes)
        region.opcodes.push_back(parseSfzOpcode(name, value, nullptr));
    return region;
}

int range(int low, int high)
{
    // Puts the low bound in the low byte and the high bound in the high byte, read as a signed
    // 16-bit value: range(60, 72) is 60 | 18432 = 18492. A high bound above 127 would wrap
    // negative, but every expected range here stays within 0..127.
    return static_cast<int16_t>(low | (high << 8));
}

// Sets source, destination and amount and leaves every other field at its default; the index is
// filled in by indexed.
SynthModulator mod(uint16_t source, int destination, int amount)
{
    SynthModulator m;
    m.source = source;
    m.destination = static_cast<uint16_t>(destination);
    m.amount = static_cast<int16_t>(amount);
    return m;
}

// Modulators as the builder holds them: the position in the list is their index.
std::vector<SynthModulator> indexed(std::vector<SynthModulator> list)
{
    // Overwrites each index with the modulator's position. The list is taken by value, so the
    // caller's list is left as it was.
    for (size_t i = 0; i < list.size(); ++i)
        list[i].index = static_cast<uint16_t>(i);
    return list;
}

// One instrument with one zone, the way the instrument assembly sets them up.
struct Conversion
{
    // Read back through generators() and modulators() after each conversion.
    RecordingSoundfontBuilder builder;
    ElementId instrument{ElementKind::instrument, 0};
    ElementId zone{ElementKind::instrumentZone, 0, 0};

    // Both elements are added before any conversion, so sfzToGenerators always writes into
    // elements the builder already holds.
    Conversion()
    {
        builder.add(instrument);
        builder.add(zone);
    }

    // Returns the zone's whole generator map, including values set on the zone before the call,
    // which the stereo placement test relies on.
    Generators onZone(SfzRegion& region)
    {
        sfzToGenerators(region, builder, zone, 1);
        return builder.generators(zone);
    }

    // The region is local, so any modulators the conversion keeps on it are dropped on return; the
    // stereo pair test uses the reference overload to keep them.
    Generators onZone(const Opcodes& opcodes)
    {
        SfzRegion region = regionOf(opcodes);
        return onZone(region);
    }

    // Same conversion aimed at the instrument element, the way a group's opcodes are applied; the
    // tests check that the zone gets no modulators from it.
    Generators onInstrument(SfzRegion& region)
    {
        sfzToGenerators(region, builder, instrument, 1);
        return builder.generators(instrument);
    }
};

// One table entry: opcodes in parse order and the full map the zone must end with, so any extra
// generator the conversion writes makes the row fail.
struct Row
{
    Opcodes opcodes;
    Generators expected; // every generator the zone ends with
};

void expectZoneGenerators(const std::vector<Row>& rows)
{
    for (const Row& row : rows)
    {
        // Builds a label such as "lokey=60 hivel=100 " that is printed with a failing row, since
        // the rows carry no names.
        std::string text;
        for (const auto& [name, value] : row.opcodes)
            text += name + "=" + value + " ";
        // A new Conversion per row keeps generators of one row out of the next.
        Conversion conversion;
        EXPECT_EQ(conversion.onZone(row.opcodes), row.expected) << text;
    }
}

// Modulator source codes used in the expected lists; only their equality with what the conversion
// writes is checked here.
constexpr uint16_t kVelocityPositive = 0x0400;
constexpr uint16_t kVelocityNegative = 0x0480;
constexpr uint16_t kVelocityConcaveNegative = 0x0481;
constexpr uint16_t kKeyBipolar = 0x0640;

// key sets both ends of the key range and the root key, and pitch_keycenter wins over it in either
// order. lokey or hikey alone leaves the other end at 0 or 127, and the note name c4 parses as key
// 60. Velocities are clamped to 0..127, so lovel=200 leaves the range 127 to 127. Tuning beyond 16
// bits saturates. exclusiveClass appears only when off_by names the region's own group, in either
// order, and a group beyond 16 bits saturates, so it reads back as -1.
TEST(SfzGenerators, KeysVelocitiesPitchAndExclusiveClass)
{
    expectZoneGenerators({
        {{{"key", "64"}}, {{gen::keyRange, range(64, 64)}, {gen::overridingRootKey, 64}}},
        {{{"key", "64"}, {"pitch_keycenter", "62"}}, {{gen::keyRange, range(64, 64)}, {gen::overridingRootKey, 62}}},
        {{{"pitch_keycenter", "62"}, {"key", "64"}}, {{gen::keyRange, range(64, 64)}, {gen::overridingRootKey, 62}}},
        {{{"lokey", "60"}}, {{gen::keyRange, range(60, 127)}}},
        {{{"hikey", "72"}}, {{gen::keyRange, range(0, 72)}}},
        {{{"hikey", "72"}, {"lokey", "c4"}}, {{gen::keyRange, range(60, 72)}}},
        {{{"lovel", "200"}}, {{gen::velRange, range(127, 127)}}},
        {{{"lovel", "-5"}, {"hivel", "100"}}, {{gen::velRange, range(0, 100)}}},
        // A key that is no note leaves the sample's own root key.
        {{{"pitch_keycenter", "sample"}}, {}},
        {{{"tune", "-20"}, {"transpose", "-12"}, {"pitch_keytrack", "50"}},
         {{gen::fineTune, -20}, {gen::coarseTune, -12}, {gen::scaleTuning, 50}}},
        {{{"tune", "70000"}, {"transpose", "-2147483648"}}, {{gen::fineTune, 32767}, {gen::coarseTune, -32768}}},
        {{{"group", "3"}, {"off_by", "3"}}, {{gen::exclusiveClass, 3}}},
        {{{"off_by", "3"}, {"group", "3"}}, {{gen::exclusiveClass, 3}}},
        {{{"group", "3"}, {"off_by", "4"}}, {}},
        {{{"group", "3"}}, {}},
        {{{"group", "65539"}, {"off_by", "65539"}}, {{gen::exclusiveClass, -1}}}, // 65535, not 3
    });
}

// volume becomes attenuation with the sign flipped at 25 per decibel: -6 gives 150, +6 gives -150,
// and beyond 16 bits it saturates. effect1, effect2 and resonance are scaled by ten. cutoff
// becomes absolute cents, 1200 * log2(1000 / 8.176) rounding to 8321, and neither lowpass type
// changes that. Depths in cents pass through, while amplfo_depth is scaled by ten, 3 giving 30.
TEST(SfzGenerators, LevelsEffectsFilterAndDepths)
{
    expectZoneGenerators({
        {{{"volume", "-6"}}, {{gen::initialAttenuation, 150}}},
        {{{"volume", "6"}}, {{gen::initialAttenuation, -150}}},
        {{{"volume", "1e6"}}, {{gen::initialAttenuation, -32768}}},
        {{{"volume", "-1e6"}}, {{gen::initialAttenuation, 32767}}},
        {{{"effect1", "50"}, {"effect2", "20"}, {"resonance", "6"}},
         {{gen::reverbEffectsSend, 500}, {gen::chorusEffectsSend, 200}, {gen::initialFilterQ, 60}}},
        {{{"cutoff", "1000"}}, {{gen::initialFilterFc, 8321}}},
        {{{"fil_type", "lpf_2p"}, {"cutoff", "1000"}}, {{gen::initialFilterFc, 8321}}},
        {{{"fil_type", "lpf_1p"}, {"cutoff", "1000"}}, {{gen::initialFilterFc, 8321}}},
        // The type, and the key tracking centre, are used up before the conversion.
        {{{"fil_type", "hpf_2p"}, {"fil_keycenter", "72"}}, {}},
        {{{"cutoff", "0"}}, {{gen::initialFilterFc, -11959}}},
        // Far beyond the 16 bits: saturated to fully open, not wrapped to a low cutoff.
        {{{"cutoff", "1e30"}}, {{gen::initialFilterFc, 32767}}},
        {{{"pitcheg_depth", "1200"}, {"pitchlfo_depth", "50"}, {"amplfo_depth", "3"}},
         {{gen::modEnvToPitch, 1200}, {gen::vibLfoToPitch, 50}, {gen::modLfoToVolume, 30}}},
        {{{"pitcheg_depth", "99999"}, {"amplfo_depth", "-1e9"}}, {{gen::modEnvToPitch, 32767}, {gen::modLfoToVolume, -32768}}},
    });
}

// The zone starts with attenuation 75 and pan -500; volume -6 adds 150, giving 225, while pan,
// width and position write nothing on the zone, so the pan stays as it was set.
TEST(SfzGenerators, VolumeAddsToTheAttenuationOfTheStereoPlacement)
{
    Conversion conversion;
    conversion.builder.set(conversion.zone, gen::initialAttenuation, AttributeValue::fromSigned16(75));
    conversion.builder.set(conversion.zone, gen::pan, AttributeValue::fromSigned16(-500));
    EXPECT_EQ(conversion.onZone({{"volume", "-6"}, {"pan", "30"}, {"width", "50"}, {"position", "10"}}),
              (Generators{{gen::initialAttenuation, 225}, {gen::pan, -500}}));
}

// Offsets split at 32768 frames: 100000 is 3 * 32768 + 1696. end=-43100 becomes -43099, which is
// -1 * 32768 - 10331, and loop_end=32767 becomes 32768, one coarse step with no fine part. A zero
// offset writes nothing, nor does loop_end=-1, which lands on zero. Both parts saturate at plus or
// minus 32767, so 32-bit extremes do not wrap.
TEST(SfzGenerators, SampleOffsetsSplitIntoFineAndCoarseOnZonesOnly)
{
    expectZoneGenerators({
        {{{"offset", "100000"}}, {{gen::startAddrsOffset, 1696}, {gen::startAddrsCoarseOffset, 3}}},
        {{{"offset", "0"}}, {}},
        {{{"offset", "-100"}}, {{gen::startAddrsOffset, -100}, {gen::startAddrsCoarseOffset, 0}}},
        {{{"offset", "2147483647"}}, {{gen::startAddrsOffset, 32767}, {gen::startAddrsCoarseOffset, 32767}}},
        {{{"offset", "-2147483648"}}, {{gen::startAddrsOffset, -32767}, {gen::startAddrsCoarseOffset, -32767}}},
        // end=-43100 is stored one further on, as an offset from the sample's end.
        {{{"end", "-43100"}}, {{gen::endAddrsOffset, -10331}, {gen::endAddrsCoarseOffset, -1}}},
        {{{"loop_start", "50"}}, {{gen::startloopAddrsOffset, 50}, {gen::startloopAddrsCoarseOffset, 0}}},
        {{{"loop_end", "32767"}}, {{gen::endloopAddrsOffset, 0}, {gen::endloopAddrsCoarseOffset, 1}}},
        {{{"loop_end", "-1"}}, {}},
    });

    // On the instrument the same offsets write nothing at all.
    Conversion conversion;
    SfzRegion group = regionOf({{"offset", "100000"}, {"end", "5"}, {"loop_start", "7"}, {"loop_end", "9"}});
    EXPECT_EQ(conversion.onInstrument(group), Generators{});
}

// no_loop, loop_continuous and loop_sustain give sample modes 0, 1 and 3. one_shot also sets both
// releases to 100 seconds, and after ampeg_release=1 the volume release becomes 101 seconds, 1200
// * log2(101) rounding to 7990. trigger=release or release_key takes effect only with a later
// loop_mode, which then writes mode 2 and the long releases even when that mode is unknown; a
// misspelled trigger is ignored.
TEST(SfzGenerators, LoopModesAndReleaseTrigger)
{
    // 1200 * log2(100) rounded: a 100 second release in timecents.
    constexpr int hundredSeconds = 7973;
    expectZoneGenerators({
        {{{"loop_mode", "no_loop"}}, {{gen::sampleModes, 0}}},
        {{{"loop_mode", "loop_continuous"}}, {{gen::sampleModes, 1}}},
        {{{"loop_mode", "loop_sustain"}}, {{gen::sampleModes, 3}}},
        {{{"loop_mode", "one_shot"}},
         {{gen::sampleModes, 0}, {gen::releaseVolEnv, hundredSeconds}, {gen::releaseModEnv, hundredSeconds}}},
        // The release grows from what the list set before.
        {{{"ampeg_release", "1"}, {"loop_mode", "one_shot"}},
         {{gen::sampleModes, 0}, {gen::releaseVolEnv, 7990}, {gen::releaseModEnv, hundredSeconds}}},
        // An unknown mode sets nothing, whatever the opcodes before it produced.
        {{{"tune", "3"}, {"loop_mode", "sustain_loop"}}, {{gen::fineTune, 3}}},
        {{{"loop_mode", "loop_continuous"}, {"loop_mode", "bogus"}}, {{gen::sampleModes, 1}}},
        {{{"trigger", "release"}, {"loop_mode", "loop_continuous"}},
         {{gen::sampleModes, 2}, {gen::releaseVolEnv, hundredSeconds}, {gen::releaseModEnv, hundredSeconds}}},
        {{{"trigger", "release_key"}, {"loop_mode", "bogus"}},
         {{gen::sampleModes, 2}, {gen::releaseVolEnv, hundredSeconds}, {gen::releaseModEnv, hundredSeconds}}},
        {{{"trigger", "releas"}, {"loop_mode", "loop_sustain"}}, {{gen::sampleModes, 3}}},
        {{{"trigger", "release"}}, {}},
    });
}

// Times become timecents, 1200 * log2 of the seconds: 2 s gives 1200, 1 s gives 0, 0.5 s gives
// -1200. Volume sustain becomes attenuation in tenths of a decibel: 50 percent is about 6 dB, so
// 60, and 0 gives 1440. delay sets all four delays and ampeg_delay adds to it for the volume
// envelope only, 0.5 + 0.5 s giving 0. The modulation envelope's sustain counts tenths of a
// percent below full, 50 giving 500. 16.352 Hz is 1200 cents above 8.176 Hz, and 5 Hz is 1200 *
// log2(5 / 8.176), about -851.
TEST(SfzGenerators, EnvelopeTimesLevelsAndLfos)
{
    expectZoneGenerators({
        {{{"ampeg_attack", "0"}}, {{gen::attackVolEnv, -11959}}},
        {{{"ampeg_attack", "0.001"}}, {{gen::attackVolEnv, -12000}}},
        {{{"ampeg_attack", "2"}, {"ampeg_hold", "0.5"}, {"ampeg_decay", "1"}, {"ampeg_release", "1e9"}},
         {{gen::attackVolEnv, 1200}, {gen::holdVolEnv, -1200}, {gen::decayVolEnv, 0}, {gen::releaseVolEnv, 32767}}},
        {{{"ampeg_sustain", "0"}}, {{gen::sustainVolEnv, 1440}}},
        {{{"ampeg_sustain", "100"}}, {{gen::sustainVolEnv, 0}}},
        {{{"ampeg_sustain", "50"}}, {{gen::sustainVolEnv, 60}}},
        {{{"ampeg_sustain", "1e300"}}, {{gen::sustainVolEnv, -32768}}},
        {{{"delay", "0.5"}},
         {{gen::delayModEnv, -1200}, {gen::delayModLFO, -1200}, {gen::delayVibLFO, -1200}, {gen::delayVolEnv, -1200}}},
        {{{"delay", "0.5"}, {"ampeg_delay", "0.5"}},
         {{gen::delayModEnv, -1200}, {gen::delayModLFO, -1200}, {gen::delayVibLFO, -1200}, {gen::delayVolEnv, 0}}},
        {{{"ampeg_delay", "0.5"}, {"delay", "0.5"}},
         {{gen::delayModEnv, -1200}, {gen::delayModLFO, -1200}, {gen::delayVibLFO, -1200}, {gen::delayVolEnv, 0}}},
        {{{"ampeg_delay", "1e300"}, {"delay", "1e300"}},
         {{gen::delayModEnv, 32767}, {gen::delayModLFO, 32767}, {gen::delayVibLFO, 32767}, {gen::delayVolEnv, 32767}}},
        // Pitch envelope: its delay counts only with a depth.
        {{{"pitcheg_delay", "0.5"}}, {}},
        {{{"pitcheg_delay", "0.5"}, {"pitcheg_attack", "2"}, {"pitcheg_hold", "1"}, {"pitcheg_decay", "0.5"},
          {"pitcheg_sustain", "50"}, {"pitcheg_release", "2"}, {"pitcheg_depth", "-100"}},
         {{gen::delayModEnv, -1200}, {gen::attackModEnv, 1200}, {gen::holdModEnv, 0}, {gen::decayModEnv, -1200},
          {gen::sustainModEnv, 500}, {gen::releaseModEnv, 1200}, {gen::modEnvToPitch, -100}}},
        {{{"pitcheg_sustain", "-5000"}}, {{gen::sustainModEnv, 32767}}},
        // Pitch LFO, likewise.
        {{{"pitchlfo_delay", "0.5"}}, {}},
        {{{"pitchlfo_delay", "0.5"}, {"pitchlfo_freq", "16.352"}, {"pitchlfo_depth", "50"}},
         {{gen::delayVibLFO, -1200}, {gen::freqVibLFO, 1200}, {gen::vibLfoToPitch, 50}}},
        {{{"amplfo_delay", "1"}, {"amplfo_freq", "5"}, {"amplfo_depth", "3"}},
         {{gen::delayModLFO, 0}, {gen::freqModLFO, -851}, {gen::modLfoToVolume, 30}}},
        {{{"amplfo_freq", "1e300"}}, {{gen::freqModLFO, 32767}}},
    });
}

// Base and slope come from the exponential through the two end times. ampeg_decay=1 with
// decaycc133=3 runs from 1 s at key 0 to 4 s at key 127, 2400 cents over 127 keys, about 18.9 per
// key, stored as -19; key 60 sits 60 * 18.9 = 1134 timecents above 1 s. Opcode order does not
// matter. A single-key region gets that key's time, 1 + 1.27 * 60 / 127 = 1.6 s, 814 timecents,
// with slope 0.
TEST(SfzGenerators, KeyScaledTimesGiveTimeAtKey60AndSlope)
{
    expectZoneGenerators({
        // Over all 128 keys from 1 s to 4 s.
        {{{"ampeg_decay", "1"}, {"ampeg_decaycc133", "3"}}, {{gen::decayVolEnv, 1134}, {gen::keynumToVolEnvDecay, -19}}},
        {{{"ampeg_decaycc133", "3"}, {"ampeg_decay", "1"}}, {{gen::decayVolEnv, 1134}, {gen::keynumToVolEnvDecay, -19}}},
        // One key: no slope, the time of that key.
        {{{"key", "60"}, {"ampeg_hold", "1"}, {"ampeg_holdcc133", "1.27"}},
         {{gen::keyRange, range(60, 60)}, {gen::overridingRootKey, 60}, {gen::holdVolEnv, 814}, {gen::keynumToVolEnvHold, 0}}},
        // A time that would fall below zero at one end keeps the low end's time.
        {{{"ampeg_decay", "0.5"}, {"ampeg_decaycc133", "-1"}}, {{gen::decayVolEnv, -1200}, {gen::keynumToVolEnvDecay, 0}}},
        {{{"pitcheg_depth", "10"}, {"pitcheg_hold", "1"}, {"pitcheg_holdcc133", "3"}, {"pitcheg_decaycc133", "3"}},
         {{gen::modEnvToPitch, 10}, {gen::holdModEnv, 1134}, {gen::keynumToModEnvHold, -19},
          {gen::decayModEnv, -5410}, {gen::keynumToModEnvDecay, -109}}},
        {{{"ampeg_decay", "0.001"}, {"ampeg_decaycc133", "1e300"}},
         {{gen::decayVolEnv, 32767}, {gen::keynumToVolEnvDecay, -9511}}},
    });
}

// Checks base and slope from sfzKeyScaledTime against the linear time at both ends of each
// region's own key span, not of the full 0..127 range.
TEST(SfzGenerators, KeyScaledTimeMeetsBothEndsOfTheKeySpan)
{
    struct Case
    {
        Opcodes opcodes;
        int low, high;
    };
    const std::vector<Case> cases = {
        {{{"lokey", "36"}, {"hikey", "96"}, {"ampeg_decay", "1"}, {"ampeg_decaycc133", "2.54"}}, 36, 96},
        {{{"lokey", "72"}, {"hikey", "84"}, {"ampeg_decay", "4"}, {"ampeg_decaycc133", "-1.27"}}, 72, 84},
        {{{"hikey", "40"}, {"ampeg_decay", "0.2"}, {"ampeg_decaycc133", "6"}}, 0, 40},
    };
    for (const Case& c : cases)
    {
        const SfzRegion region = regionOf(c.opcodes);
        double t = 0.0;
        double s = 0.0;
        for (const SfzOpcode& opcode : region.opcodes)
        {
            // Takes the values as parsed; a repeated opcode would leave the last one.
            if (opcode.id == SfzOpcodeId::ampegDecay)
                t = opcode.realValue;
            if (opcode.id == SfzOpcodeId::ampegDecaycc133)
                s = opcode.realValue;
        }
        double base = 0.0;
        int keyScale = 0;
        // Writes the time at key 60 into base and the per-key slope into keyScale; the slope
        // opcode id is passed before the time opcode id.
        sfzKeyScaledTime(region.opcodes, base, keyScale, SfzOpcodeId::ampegDecaycc133, SfzOpcodeId::ampegDecay);
        // The allowed error grows with distance from key 60 by half a cent per key, one cent being
        // a ratio of 2^(1/1200), about 1.000578.
        for (int key : {c.low, c.high})
        {
            // Linear time the opcodes describe at this key.
            const double expected = t + s * key / 127.0;
            // Time the stored values give: base moved by keyScale cents for each key away from 60,
            // with the sign flipped as the stored slope is negative for rising times.
            const double actual = base * std::pow(2.0, -keyScale * (key - 60) / 1200.0);
            // The slope is rounded to whole cents per key.
            EXPECT_NEAR(actual / expected, 1.0, 0.5 * std::abs(key - 60) * 0.000578 + 1e-9) << key;
        }
    }
}

// Equal end points of amp_velcurve make a flat curve, which becomes one fixed velocity of the
// level times 127: 0.5 gives 63.5, rounded to 64, and 5 is capped at 127. Unequal ends, or a
// single end, write nothing.
TEST(SfzGenerators, VelocityCurveFlatBecomesAFixedVelocity)
{
    expectZoneGenerators({
        {{{"amp_velcurve_1", "1"}, {"amp_velcurve_127", "1"}}, {{gen::velocity, 127}}},
        {{{"amp_velcurve_1", "0.5"}, {"amp_velcurve_127", "0.5"}}, {{gen::velocity, 64}}},
        {{{"amp_velcurve_1", "5"}, {"amp_velcurve_127", "5"}}, {{gen::velocity, 127}}},
        {{{"amp_velcurve_1", "0.2"}, {"amp_velcurve_127", "1"}}, {}},
        {{{"amp_velcurve_127", "1"}}, {}},
    });
}

// The filter envelope fills the modulation envelope's generators and fileg_depth goes to
// modEnvToFilterFc. When the pitch envelope also uses them, the filter depth is written only if
// every stage agrees; a different attack drops modEnvToFilterFc and keeps the pitch settings.
// fileg_hold=9 with holdcc133=3 runs from 9 s to 12 s, 1200 * log2(12 / 9), about 498 cents over
// 127 keys, stored as -4.
TEST(SfzGenerators, FilterEnvelopeTakesOrSharesTheModulationEnvelope)
{
    expectZoneGenerators({
        {{{"fileg_delay", "0.5"}, {"fileg_attack", "2"}, {"fileg_hold", "1"}, {"fileg_decay", "0.5"},
          {"fileg_sustain", "50"}, {"fileg_release", "2"}, {"fileg_depth", "2400"}},
         {{gen::delayModEnv, -1200}, {gen::attackModEnv, 1200}, {gen::holdModEnv, 0}, {gen::decayModEnv, -1200},
          {gen::sustainModEnv, 500}, {gen::releaseModEnv, 1200}, {gen::modEnvToFilterFc, 2400}}},
        // Its delay adds to the common delay.
        {{{"delay", "0.5"}, {"fileg_delay", "0.5"}, {"fileg_depth", "100"}},
         {{gen::delayModEnv, 0}, {gen::delayModLFO, -1200}, {gen::delayVibLFO, -1200}, {gen::delayVolEnv, -1200},
          {gen::modEnvToFilterFc, 100}}},
        {{{"fileg_hold", "9"}, {"fileg_decay", "1"}, {"fileg_holdcc133", "3"}, {"fileg_decaycc133", "3"}, {"fileg_depth", "-600"}},
         {{gen::holdModEnv, 4039}, {gen::keynumToModEnvHold, -4}, {gen::decayModEnv, 1134},
          {gen::keynumToModEnvDecay, -19}, {gen::modEnvToFilterFc, -600}}},
        {{{"fileg_depth", "99999"}}, {{gen::modEnvToFilterFc, 32767}}},
        // Without a depth the filter envelope does nothing.
        {{{"fileg_attack", "2"}}, {}},
        // Shared with the pitch envelope when both set the same values.
        {{{"pitcheg_attack", "2"}, {"pitcheg_depth", "100"}, {"fileg_attack", "2"}, {"fileg_depth", "2400"}},
         {{gen::attackModEnv, 1200}, {gen::modEnvToPitch, 100}, {gen::modEnvToFilterFc, 2400}}},
        {{{"pitcheg_attack", "2"}, {"pitcheg_depth", "100"}, {"fileg_attack", "0.5"}, {"fileg_depth", "2400"}},
         {{gen::attackModEnv, 1200}, {gen::modEnvToPitch, 100}}},
        // A missing opcode counts as 0 against the other envelope's value.
        {{{"pitcheg_depth", "100"}, {"fileg_release", "0"}, {"fileg_depth", "2400"}},
         {{gen::modEnvToPitch, 100}, {gen::modEnvToFilterFc, 2400}}},
        {{{"pitcheg_depth", "100"}, {"fileg_decaycc133", "1"}, {"fileg_depth", "2400"}}, {{gen::modEnvToPitch, 100}}},
    });
}

// The filter LFO likewise fills the modulation LFO, 8.176 Hz giving 0 cents, with fillfo_depth
// going to modLfoToFilterFc. Alongside the amplitude LFO the filter depth is written only when
// delay and frequency agree, a missing amplfo_delay counting as 0 against fillfo_delay=1.
TEST(SfzGenerators, FilterLfoTakesOrSharesTheModulationLfo)
{
    expectZoneGenerators({
        {{{"fillfo_delay", "1"}, {"fillfo_freq", "8.176"}, {"fillfo_depth", "600"}},
         {{gen::delayModLFO, 0}, {gen::freqModLFO, 0}, {gen::modLfoToFilterFc, 600}}},
        {{{"fillfo_freq", "5"}}, {}},
        {{{"amplfo_freq", "5"}, {"amplfo_depth", "3"}, {"fillfo_freq", "5"}, {"fillfo_depth", "600"}},
         {{gen::freqModLFO, -851}, {gen::modLfoToVolume, 30}, {gen::modLfoToFilterFc, 600}}},
        {{{"amplfo_freq", "5"}, {"amplfo_depth", "3"}, {"fillfo_freq", "6"}, {"fillfo_depth", "600"}},
         {{gen::freqModLFO, -851}, {gen::modLfoToVolume, 30}}},
        {{{"amplfo_depth", "3"}, {"fillfo_delay", "1"}, {"fillfo_depth", "600"}}, {{gen::modLfoToVolume, 30}}},
    });
}

// amp_veltrack becomes a velocity-to-attenuation modulator at 9.6 per percent, 50 giving 480;
// -45.9 gives -432, which is -45 * 9.6, so the fraction is dropped first. fil_veltrack with a
// cutoff raises initialFilterFc by the track, 8321 + 1200, and negates the amount on the other
// velocity source; without a cutoff only the modulator is written. fil_keytrack scales by 64, 100
// giving 6400. Amounts and cutoffs saturate to 16 bits.
TEST(SfzGenerators, VelocityAndKeyTrackingBecomeZoneModulators)
{
    struct Case
    {
        Opcodes opcodes;
        std::vector<SynthModulator> modulators;
        Generators generators;
    };
    // 1000 Hz in absolute cents, as in the level tests.
    const double cutoffCents = 8321;
    const std::vector<Case> cases = {
        {{{"amp_veltrack", "50"}}, {mod(kVelocityConcaveNegative, gen::initialAttenuation, 480)}, {}},
        // A zone's modulators are written even when they repeat a default.
        {{{"amp_veltrack", "100"}}, {mod(kVelocityConcaveNegative, gen::initialAttenuation, 960)}, {}},
        {{{"amp_veltrack", "-45.9"}}, {mod(kVelocityConcaveNegative, gen::initialAttenuation, -432)}, {}},
        {{{"amp_veltrack", "1e9"}}, {mod(kVelocityConcaveNegative, gen::initialAttenuation, 32767)}, {}},
        {{{"fil_veltrack", "1200"}, {"cutoff", "1000"}},
         {mod(kVelocityNegative, gen::initialFilterFc, -1200)},
         {{gen::initialFilterFc, static_cast<int>(cutoffCents) + 1200}}},
        {{{"fil_veltrack", "1200"}}, {mod(kVelocityPositive, gen::initialFilterFc, 1200)}, {}},
        {{{"cutoff", "1000"}, {"fil_veltrack", "-2147483648"}},
         {mod(kVelocityNegative, gen::initialFilterFc, 32767)},
         {{gen::initialFilterFc, -32768}}},
        {{{"fil_keytrack", "100"}}, {mod(kKeyBipolar, gen::initialFilterFc, 6400)}, {}},
        {{{"fil_keytrack", "-1000"}}, {mod(kKeyBipolar, gen::initialFilterFc, -32768)}, {}},
        // The first of equal modulators stays.
        {{{"amp_veltrack", "50"}, {"amp_veltrack", "20"}}, {mod(kVelocityConcaveNegative, gen::initialAttenuation, 480)}, {}},
    };
    for (const Case& c : cases)
    {
        Conversion conversion;
        EXPECT_EQ(conversion.onZone(c.opcodes), c.generators) << c.opcodes[0].first;
        EXPECT_EQ(conversion.builder.modulators(conversion.zone), indexed(c.modulators)) << c.opcodes[0].first;
    }
}

// A group converted onto the instrument always leaves a velocity-to-filter modulator and, unless
// amp_veltrack is 100, a velocity-to-attenuation one; an amount the group sets puts that modulator
// first, and the others get amount 0. The zone gets none of them.
TEST(SfzGenerators, InstrumentGetsVelocityModulatorsSwitchedOffUnlessTheGroupSetsThem)
{
    struct Case
    {
        Opcodes opcodes;
        std::vector<SynthModulator> written;
    };
    const std::vector<Case> cases = {
        {{}, {mod(kVelocityConcaveNegative, gen::initialAttenuation, 0), mod(kVelocityNegative, gen::initialFilterFc, 0)}},
        {{{"amp_veltrack", "50"}},
         {mod(kVelocityConcaveNegative, gen::initialAttenuation, 480), mod(kVelocityNegative, gen::initialFilterFc, 0)}},
        // Equal to the default velocity-to-attenuation modulator: the synth has it already.
        {{{"amp_veltrack", "100"}}, {mod(kVelocityNegative, gen::initialFilterFc, 0)}},
        {{{"cutoff", "1000"}, {"fil_veltrack", "1200"}},
         {mod(kVelocityNegative, gen::initialFilterFc, -1200), mod(kVelocityConcaveNegative, gen::initialAttenuation, 0)}},
    };
    for (const Case& c : cases)
    {
        Conversion conversion;
        SfzRegion group = regionOf(c.opcodes);
        conversion.onInstrument(group);
        EXPECT_EQ(conversion.builder.modulators(conversion.instrument), indexed(c.written));
        EXPECT_TRUE(conversion.builder.modulators(conversion.zone).empty());
    }
}

// Two zones from one region get the same list, kept on the region after the first conversion:
// region.modulators has two entries and both zones receive them. fil_keytrack=10 gives 640. The
// right zone has no attenuation beforehand, so volume -6 leaves exactly 150.
TEST(SfzGenerators, StereoPairZonesShareTheRegionsModulatorList)
{
    Conversion conversion;
    // builder.add returns the new zone's number, which fills the third field of its id.
    const ElementId right{ElementKind::instrumentZone, 0, conversion.builder.add({ElementKind::instrumentZone, 0})};
    SfzRegion region = regionOf({{"amp_veltrack", "50"}, {"fil_keytrack", "10"}, {"volume", "-6"}});

    conversion.onZone(region);
    sfzToGenerators(region, conversion.builder, right, 1);

    const std::vector<SynthModulator> expected = indexed(
        {mod(kVelocityConcaveNegative, gen::initialAttenuation, 480), mod(kKeyBipolar, gen::initialFilterFc, 640)});
    EXPECT_EQ(region.modulators.size(), 2u);
    EXPECT_EQ(conversion.builder.modulators(conversion.zone), expected);
    EXPECT_EQ(conversion.builder.modulators(right), expected);
    EXPECT_EQ(conversion.builder.generators(right), (Generators{{gen::initialAttenuation, 150}}));
}

// With no opcodes the pair sits at pan -500 and 500 with attenuation 75 each. pan moves level
// between them, 50 giving 209 and 17, and -100 silences the right side at a saturated 32767. width
// scales both pans, 50 halving them and -100 swapping them, and clamps at 100 percent. position
// shifts both by its share of the room width leaves: width 50 leaves 250, so position -50 shifts
// by -125; width 0 leaves 500, and -200 clamps at -500.
TEST(SfzStereoPlacement, PanWidthAndPositionOnTheTwoZones)
{
    struct Case
    {
        Opcodes opcodes;
        int leftAttenuation, rightAttenuation, leftPan, rightPan;
    };
    const std::vector<Case> cases = {
        {{}, 75, 75, -500, 500},
        {{{"pan", "50"}}, 209, 17, -500, 500},
        {{{"pan", "-50"}}, 17, 209, -500, 500},
        {{{"pan", "-100"}}, 0, 32767, -500, 500}, // sin(0) is 0: silence on the right, saturated
        {{{"width", "0"}}, 75, 75, 0, 0},
        {{{"width", "-100"}, {"pan", "50"}}, 17, 209, 500, -500},
        {{{"width", "50"}}, 75, 75, -250, 250},
        {{{"width", "1e9"}}, 75, 75, -500, 500},
        {{{"width", "0"}, {"position", "100"}}, 75, 75, 500, 500},
        {{{"width", "0"}, {"position", "-200"}}, 75, 75, -500, -500},
        {{{"width", "50"}, {"position", "-50"}}, 75, 75, -375, 125},
        {{{"pan", "1e9"}, {"width", "-1e9"}}, 0, 32767, 500, -500},
    };
    for (const Case& c : cases)
    {
        // Index 0 of the placement is the left zone and index 1 the right.
        const SfzStereoPlacement placement = sfzStereoPlacement(regionOf(c.opcodes));
        const std::string label = c.opcodes.empty() ? "none" : c.opcodes[0].first + "=" + c.opcodes[0].second;
        EXPECT_EQ(placement.attenuation[0], c.leftAttenuation) << label;
        EXPECT_EQ(placement.attenuation[1], c.rightAttenuation) << label;
        EXPECT_EQ(placement.pan[0], c.leftPan) << label;
        EXPECT_EQ(placement.pan[1], c.rightPan) << label;
    }
}

// sfzMonoPan scales percent by 5 and clamps to plus or minus 500 like the stereo pans; 33.3 gives
// 166 from 166.5.
TEST(SfzStereoPlacement, MonoPanIsClampedLikeTheStereoPath)
{
    const std::vector<std::pair<double, int>> cases = {
        {33.3, 166}, {-33.3, -166}, {100, 500}, {250, 500}, {-1e9, -500}, {0, 0}};
    for (const auto& [pan, expected] : cases)
        EXPECT_EQ(sfzMonoPan(pan), expected) << pan;
}
} // namespace
