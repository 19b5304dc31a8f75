/*
 * Tables of DLS connection blocks and the SF2-style generators and modulators that DlsArticulation
 * must produce from them. Blocks carry values in 16.16 fixed point, and expected modulators use
 * source words that pack a flags byte below a source byte. expectConverts compares both outputs
 * for each row. Further tests cover merging of duplicate blocks and equal modulators, the
 * modulator cap, million-block inputs, extreme inputs, source-word conversion, the default
 * modulators and level-1 blocks.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "soundfont/dls/DlsArticulation.h"
#include "soundfont/dls/DlsDefaultModulators.h"
#include "synth/Generators.h"

namespace
{
using Generators = std::map<int, int16_t>;
using Modulators = std::vector<SynthModulator>;

// Stored source words written as (flags byte, source byte), the way the synthesiser's
// tables list them: flags = curve | 0x40 bipolar | 0x80 negative.
constexpr uint16_t word(uint8_t flags, uint8_t sourceByte) { return uint16_t(flags | (sourceByte << 8)); }
// Controller sources set bit 0 above the shifted number, so ccByte(7) is 0x0F; generalByte leaves
// bit 0 clear, so generalByte(2) is 4.
constexpr uint8_t ccByte(int number) { return uint8_t(0x01 | (number << 1)); }
constexpr uint8_t generalByte(int index) { return uint8_t(index << 1); }

constexpr uint8_t kVelocity = generalByte(2);
constexpr uint8_t kKeyNumber = generalByte(3);
constexpr uint8_t kPolyPressure = generalByte(10);
constexpr uint8_t kChannelPressure = generalByte(13);
constexpr uint8_t kPitchWheel = generalByte(14);
constexpr uint8_t kBendRange = generalByte(16);

// Curve numbers, used both in the flags byte of a word and in the transform fields.
constexpr uint16_t concave = 1, convex = 2, switched = 3;
// A raw scale of INT32_MIN is the value these rows use for a time of zero.
constexpr int32_t kZero = INT32_MIN;

// Transform words of a level-2 block.
constexpr uint16_t sourceCurve(uint16_t curve, bool bipolar = false, bool invert = false)
{
    // The source curve sits at bit 10, with bipolar 0x4000 and invert 0x8000, so
    // sourceCurve(convex) is 0x0800. The low bits stay free for a level-1 output transform, so
    // sourceCurve(convex) | concave is 0x0801.
    return uint16_t((curve << 10) | (bipolar ? 0x4000 : 0) | (invert ? 0x8000 : 0));
}
// The control curve sits at bit 4, with bipolar 0x100 and invert 0x200, so controlCurve(convex,
// true, true) is 0x0320.
constexpr uint16_t controlCurve(uint16_t curve, bool bipolar = false, bool invert = false)
{
    return uint16_t((curve << 4) | (bipolar ? 0x100 : 0) | (invert ? 0x200 : 0));
}

// Turns a value into 16.16 fixed point with llround: 2.5 becomes 163840. The raw helpers take a
// scale as given, for values such as INT32_MIN.
int32_t scaleOf(double value) { return int32_t(std::llround(value * 65536.0)); }

DlsConnection block(uint16_t source, uint16_t control, uint16_t destination, double value, uint16_t transform = 0)
{
    return DlsConnection{source, control, destination, transform, scaleOf(value)};
}
DlsConnection rawBlock(uint16_t source, uint16_t control, uint16_t destination, int32_t scale,
                       uint16_t transform = 0)
{
    return DlsConnection{source, control, destination, transform, scale};
}
// A constant block has no source and no control.
DlsConnection constant(uint16_t destination, double value) { return block(0, 0, destination, value); }
DlsConnection rawConstant(uint16_t destination, int32_t scale) { return rawBlock(0, 0, destination, scale); }

// Builds an expected modulator; the amount source is 0 when none is given, and the two remaining
// fields are 0.
SynthModulator modulator(uint16_t source, int destination, int16_t amount, uint16_t amountSource = 0)
{
    return SynthModulator{source, uint16_t(destination), amountSource, 0, amount, 0};
}

constexpr uint16_t cc(int number) { return dlssrc::controller(number); }

// One table row. Modulators default to empty, so a row that lists none expects none. Generators
// compare as a whole map, so no extra generator may appear.
struct Case
{
    std::string name;
    DlsConnectionList blocks;
    Generators generators;
    Modulators modulators = {};
};

// Builds the articulation from the row's blocks and compares both outputs, naming the row on
// failure; modulators compare in order.
void expectConverts(const Case& c)
{
    const DlsArticulation articulation(c.blocks);
    EXPECT_EQ(articulation.generators, c.generators) << c.name;
    EXPECT_EQ(articulation.modulators, c.modulators) << c.name;
}

} // namespace

// GoogleTest uses this to print a SynthModulator in failure messages and in PrintToString, with
// words in hex.
static void PrintTo(const SynthModulator& m, std::ostream* out)
{
    *out << std::hex << "{src 0x" << m.source << " dst " << std::dec << m.destination << " amtsrc 0x" << std::hex
         << m.amountSource << " tr " << m.transform << std::dec << " amount " << m.amount << "}";
}

// Constant blocks (no source, no control), by destination family.
TEST(DlsArticulation, ConstantBlocksSetGenerators)
{
    using namespace dlsdst;
    // Values enter as 16.16 and leave as 16-bit generators: 2.5 rounds to 3, −2.5 to −3, and
    // INT32_MAX saturates at 32767. EG1 sustain turns tenths of a percent into attenuation: 500
    // gives (1000−500)×0.96 = 480, 0 gives 960, and INT32_MIN (−32768) gives 33768×0.96 ≈ 32417.
    // EG2 sustain skips the 0.96, so 250 gives 750 and INT32_MIN saturates. kZero means zero time
    // and becomes −12000, while kZero+1 is an ordinary huge negative time that saturates at
    // −32768.
    const std::vector<Case> cases = {
        {"pan", {constant(pan, -250)}, {{gen::pan, -250}}},
        {"pan rounds half away from zero", {constant(pan, 2.5)}, {{gen::pan, 3}}},
        {"negative half rounds away from zero", {constant(pan, -2.5)}, {{gen::pan, -3}}},
        {"pan saturates", {rawConstant(pan, INT32_MAX)}, {{gen::pan, 32767}}},
        {"chorus send", {constant(chorusSend, 300)}, {{gen::chorusEffectsSend, 300}}},
        {"reverb send", {constant(reverbSend, 400)}, {{gen::reverbEffectsSend, 400}}},

        {"EG1 delay", {constant(eg1Delay, -5000)}, {{gen::delayVolEnv, -5000}}},
        {"EG1 attack", {constant(eg1Attack, -3000)}, {{gen::attackVolEnv, -3000}}},
        {"EG1 attack of zero time", {rawConstant(eg1Attack, kZero)}, {{gen::attackVolEnv, -12000}}},
        {"EG1 attack just above zero time", {rawConstant(eg1Attack, kZero + 1)}, {{gen::attackVolEnv, -32768}}},
        {"EG1 hold", {constant(eg1Hold, 100)}, {{gen::holdVolEnv, 100}}},
        {"EG1 decay", {constant(eg1Decay, 200)}, {{gen::decayVolEnv, 200}}},
        {"EG1 sustain full", {constant(eg1Sustain, 1000)}, {{gen::sustainVolEnv, 0}}},
        {"EG1 sustain none", {constant(eg1Sustain, 0)}, {{gen::sustainVolEnv, 960}}},
        {"EG1 sustain half", {constant(eg1Sustain, 500)}, {{gen::sustainVolEnv, 480}}},
        {"EG1 sustain most negative", {rawConstant(eg1Sustain, INT32_MIN)}, {{gen::sustainVolEnv, 32417}}},
        {"EG1 release", {constant(eg1Release, 1200)}, {{gen::releaseVolEnv, 1200}}},
        {"EG1 shutdown has no generator", {constant(eg1Shutdown, 100)}, {}},

        {"EG2 delay", {constant(eg2Delay, -7000)}, {{gen::delayModEnv, -7000}}},
        {"EG2 attack", {rawConstant(eg2Attack, kZero)}, {{gen::attackModEnv, -12000}}},
        {"EG2 hold", {constant(eg2Hold, 10)}, {{gen::holdModEnv, 10}}},
        {"EG2 decay", {constant(eg2Decay, 20)}, {{gen::decayModEnv, 20}}},
        {"EG2 sustain", {constant(eg2Sustain, 250)}, {{gen::sustainModEnv, 750}}},
        {"EG2 sustain saturates", {rawConstant(eg2Sustain, INT32_MIN)}, {{gen::sustainModEnv, 32767}}},
        {"EG2 release", {constant(eg2Release, 30)}, {{gen::releaseModEnv, 30}}},

        {"LFO frequency", {constant(lfoFrequency, -500)}, {{gen::freqModLFO, -500}}},
        {"LFO delay", {rawConstant(lfoDelay, kZero)}, {{gen::delayModLFO, -12000}}},
        {"vibrato frequency", {constant(vibratoFrequency, -600)}, {{gen::freqVibLFO, -600}}},
        {"vibrato delay", {constant(vibratoDelay, -4000)}, {{gen::delayVibLFO, -4000}}},

        {"filter cutoff", {constant(filterCutoff, 9000)}, {{gen::initialFilterFc, 9000}}},
        {"filter switched off", {rawConstant(filterCutoff, kDlsFilterOffScale)}, {}},
        {"filter Q", {constant(filterQ, 60)}, {{gen::initialFilterQ, 60}}},

        {"attenuation and pitch go to the totals", {constant(attenuation, -60), constant(pitch, 1250)}, {}},
        {"key number destination", {constant(keyNumber, 5)}, {}},
        {"unknown destination", {constant(0x0777, 5)}, {}},
    };
    // Rows with an empty map expect no generator: EG1 shutdown, a filter switched off, attenuation
    // and pitch (kept as totals instead), and destinations with no SF2 generator.
    for (const Case& c : cases)
        expectConverts(c);
}

// Attenuation and pitch constants land in double totals, not generators. constants keeps every
// constant block, the zero pan included, so its size is 3.
TEST(DlsArticulation, ConstantAttenuationAndPitchAreTotals)
{
    const DlsArticulation articulation({constant(dlsdst::attenuation, -60.5), constant(dlsdst::pitch, 1250),
                                        rawConstant(dlsdst::pan, 0)});
    EXPECT_DOUBLE_EQ(articulation.attenuation, -60.5);
    EXPECT_DOUBLE_EQ(articulation.pitch, 1250.0);
    EXPECT_EQ(articulation.constants.size(), 3u);
}

// LFO and envelope sources: fixed routing generators, or a modulator on the generator when
// a control scales the depth.
TEST(DlsArticulation, LfoAndEnvelopeSourcesUseRoutingGenerators)
{
    using namespace dlsdst;
    // When a row uses the modulation LFO and no constant sets its delay and frequency, these two
    // generators are expected as well; the vibrato LFO gets the same two values. A row that sets
    // both itself carries no default.
    const Generators modLfoDefaults = {{gen::delayModLFO, -7973}, {gen::freqModLFO, -851}};
    auto withModLfoDefaults = [&](Generators extra) {
        extra.insert(modLfoDefaults.begin(), modLfoDefaults.end());
        return extra;
    };
    // A zero depth adds nothing, not even the LFO defaults. EG1, and an LFO aimed at pan, have no
    // routing generator, so those rows give nothing. A control on the depth turns the routing into
    // a modulator on that generator, with the control's curve and flags: convex, bipolar and
    // inverted give convex | 0xC0. An unreadable control such as CC6 drops the block.
    const std::vector<Case> cases = {
        {"LFO to pitch", {block(dlssrc::lfo, 0, pitch, 50)}, withModLfoDefaults({{gen::modLfoToPitch, 50}})},
        {"LFO to volume", {block(dlssrc::lfo, 0, attenuation, -30)}, withModLfoDefaults({{gen::modLfoToVolume, -30}})},
        {"LFO to cutoff", {block(dlssrc::lfo, 0, filterCutoff, 1200)},
         withModLfoDefaults({{gen::modLfoToFilterFc, 1200}})},
        {"LFO with its own frequency and delay",
         {block(dlssrc::lfo, 0, pitch, 50), constant(lfoFrequency, -100), rawConstant(lfoDelay, kZero)},
         {{gen::modLfoToPitch, 50}, {gen::freqModLFO, -100}, {gen::delayModLFO, -12000}}},
        {"vibrato LFO to pitch", {block(dlssrc::vibratoLfo, 0, pitch, 20)},
         {{gen::vibLfoToPitch, 20}, {gen::freqVibLFO, -851}, {gen::delayVibLFO, -7973}}},
        {"EG2 to pitch", {block(dlssrc::eg2, 0, pitch, 300)}, {{gen::modEnvToPitch, 300}}},
        {"EG2 to cutoff", {block(dlssrc::eg2, 0, filterCutoff, -2000)}, {{gen::modEnvToFilterFc, -2000}}},
        {"LFO to cutoff saturates", {rawBlock(dlssrc::lfo, 0, filterCutoff, INT32_MIN)},
         withModLfoDefaults({{gen::modLfoToFilterFc, -32768}})},
        {"EG1 routes nowhere", {block(dlssrc::eg1, 0, pitch, 100)}, {}},
        {"LFO to pan routes nowhere", {block(dlssrc::lfo, 0, pan, 100)}, {}},
        {"a zero depth is no use of the LFO", {block(dlssrc::lfo, 0, pitch, 0)}, {}},

        {"mod wheel scales the LFO depth", {block(dlssrc::lfo, cc(1), pitch, 50)}, modLfoDefaults,
         {modulator(word(0, ccByte(1)), gen::modLfoToPitch, 50)}},
        {"control curve and flags carry over",
         {block(dlssrc::lfo, cc(2), attenuation, -12, controlCurve(convex, true, true))}, modLfoDefaults, {modulator(word(convex | 0xC0, ccByte(2)), gen::modLfoToVolume, -12)}},
        // Same key as a DLS default: kept even at the synthesiser default's amount.
        {"channel pressure scales vibrato", {block(dlssrc::vibratoLfo, dlssrc::channelPressure, pitch, 50)},
         {{gen::freqVibLFO, -851}, {gen::delayVibLFO, -7973}},
         {modulator(word(0, kChannelPressure), gen::vibLfoToPitch, 50)}},
        {"EG2 depth by velocity", {block(dlssrc::eg2, dlssrc::keyOnVelocity, filterCutoff, 2400)}, {},
         {modulator(word(0, kVelocity), gen::modEnvToFilterFc, 2400)}},
        {"an unreadable control drops the block", {block(dlssrc::eg2, cc(6), pitch, 100)}, {}},
    };
    for (const Case& c : cases)
        expectConverts(c);
}

// Every other block becomes a modulator, by destination family.
TEST(DlsArticulation, ModulatedBlocksBecomeModulators)
{
    using namespace dlsdst;
    // Gains to attenuation flip sign and clamp at 960: −480 gives 480, INT32_MIN gives 960, and
    // CC11 at 2000 gives −960. Velocity, CC7 and CC11 sources get the 0x80 flag, while CC2 keeps
    // its direction, and an already inverted CC7 stays at 0x80. A source curve takes precedence
    // over an output transform. Key number to pitch with no control becomes scaleTuning: 12800 /
    // 128 = 100 cents per key.
    const std::vector<Case> cases = {
        // Volume: the gain becomes attenuation, limited to 96 dB, and rises with the source.
        {"velocity to attenuation, linear", {block(dlssrc::keyOnVelocity, 0, attenuation, -480)}, {},
         {modulator(word(0x80, kVelocity), gen::initialAttenuation, 480)}},
        {"output transform gives the curve (level 1)", {block(dlssrc::keyOnVelocity, 0, attenuation, -480, concave)},
         {}, {modulator(word(concave | 0x80, kVelocity), gen::initialAttenuation, 480)}},
        {"source curve wins over the output transform",
         {block(dlssrc::keyOnVelocity, 0, attenuation, -480, uint16_t(sourceCurve(convex) | concave))}, {},
         {modulator(word(convex | 0x80, kVelocity), gen::initialAttenuation, 480)}},
        {"the synthesiser's own velocity curve is dropped",
         {block(dlssrc::keyOnVelocity, 0, attenuation, -960, sourceCurve(concave))}, {}},
        {"attenuation amount clamps to 960", {rawBlock(cc(7), 0, attenuation, INT32_MIN)}, {},
         {modulator(word(0x80, ccByte(7)), gen::initialAttenuation, 960)}},
        {"expression inverts too", {block(cc(11), 0, attenuation, 2000)}, {},
         {modulator(word(0x80, ccByte(11)), gen::initialAttenuation, -960)}},
        {"other controllers keep their direction", {block(cc(2), 0, attenuation, -100)}, {},
         {modulator(word(0, ccByte(2)), gen::initialAttenuation, 100)}},
        {"an inverted source stays inverted", {block(cc(7), 0, attenuation, -100, sourceCurve(0, false, true))}, {},
         {modulator(word(0x80, ccByte(7)), gen::initialAttenuation, 100)}},

        // Pitch.
        {"bend range scales the wheel", {block(dlssrc::pitchWheel, dlssrc::rpn0, pitch, 12700)}, {},
         {modulator(word(0x40, kPitchWheel), gen::fineTune, 12601, word(0, kBendRange))}},
        {"the wheel is bipolar even unmarked", {block(dlssrc::pitchWheel, 0, pitch, 200)}, {},
         {modulator(word(0x40, kPitchWheel), gen::fineTune, 200)}},
        {"poly pressure to pitch", {block(dlssrc::polyPressure, 0, pitch, 100)}, {},
         {modulator(word(0, kPolyPressure), gen::fineTune, 100)}},
        {"key number scales tuning", {block(dlssrc::keyNumber, 0, pitch, 12800)}, {{gen::scaleTuning, 100}}},
        {"key number with a control is a modulator", {block(dlssrc::keyNumber, cc(1), pitch, 100)}, {},
         {modulator(word(0, kKeyNumber), gen::fineTune, 100, word(0, ccByte(1)))}},

        // Pan and sends.
        {"CC10 pan like the synthesiser's is dropped", {block(cc(10), 0, pan, 508, sourceCurve(0, true))}, {}},
        {"CC10 full pan is dropped", {block(cc(10), 0, pan, 1000)}, {}},
        {"CC10 narrow pan stays", {block(cc(10), 0, pan, 400, sourceCurve(0, true))}, {},
         {modulator(word(0x40, ccByte(10)), gen::pan, 400)}},
        {"CC91 to reverb at the synthesiser's amount stays",
         {block(cc(91), 0, reverbSend, 200)}, {}, {modulator(word(0, ccByte(91)), gen::reverbEffectsSend, 200)}},
        {"CC93 to chorus", {block(cc(93), 0, chorusSend, 1000)}, {},
         {modulator(word(0, ccByte(93)), gen::chorusEffectsSend, 1000)}},

        // Filter.
        {"velocity to cutoff", {block(dlssrc::keyOnVelocity, 0, filterCutoff, -2400, sourceCurve(0, false, true))},
         {}, {modulator(word(0x80, kVelocity), gen::initialFilterFc, -2400)}},
        {"CC74 to Q, switch", {block(cc(74), 0, filterQ, 30, sourceCurve(switched))}, {},
         {modulator(word(switched, ccByte(74)), gen::initialFilterQ, 30)}},

        // Envelopes: only times that have a constant can be modulated.
        {"velocity to an EG1 attack without constant", {block(dlssrc::keyOnVelocity, 0, eg1Attack, -1000)}, {}},
        {"velocity to an EG1 attack of zero time",
         {rawConstant(eg1Attack, kZero), block(dlssrc::keyOnVelocity, 0, eg1Attack, -1000)},
         {{gen::attackVolEnv, -12000}}},
        {"velocity to an EG1 attack", {constant(eg1Attack, 0), block(dlssrc::keyOnVelocity, 0, eg1Attack, -1000)},
         {{gen::attackVolEnv, 0}}, {modulator(word(0, kVelocity), gen::attackVolEnv, -1000)}},
        {"EG1 sustain by CC1", {block(cc(1), 0, eg1Sustain, 100)}, {},
         {modulator(word(0, ccByte(1)), gen::sustainVolEnv, -96)}},
        {"EG2 sustain by CC1", {block(cc(1), 0, eg2Sustain, 100)}, {},
         {modulator(word(0, ccByte(1)), gen::sustainModEnv, -100)}},
        {"EG2 release by CC72", {constant(eg2Release, 0), block(cc(72), 0, eg2Release, 500)},
         {{gen::releaseModEnv, 0}}, {modulator(word(0, ccByte(72)), gen::releaseModEnv, 500)}},

        // LFOs: delays are a zero time only when said so.
        {"LFO delay by CC1 without constant", {block(cc(1), 0, lfoDelay, 100)}, {},
         {modulator(word(0, ccByte(1)), gen::delayModLFO, 100)}},
        {"LFO delay by CC1 of zero time", {rawConstant(lfoDelay, kZero), block(cc(1), 0, lfoDelay, 100)},
         {{gen::delayModLFO, -12000}}},
        {"vibrato frequency by CC76", {block(cc(76), 0, vibratoFrequency, 600)}, {},
         {modulator(word(0, ccByte(76)), gen::freqVibLFO, 600)}},

        // Sources and destinations SF2 cannot express.
        {"data entry", {block(cc(6), 0, pan, 100)}, {}},
        {"bank select", {block(dlssrc::controller0, 0, pan, 100)}, {}},
        {"controller 120", {block(cc(120), 0, pan, 100)}, {}},
        {"NRPN selector", {block(cc(99), 0, pan, 100)}, {}},
        {"fine tune RPN", {block(dlssrc::rpn1, 0, pitch, 100)}, {}},
        {"coarse tune RPN", {block(dlssrc::rpn2, 0, pitch, 100)}, {}},
        {"key number destination", {block(dlssrc::keyOnVelocity, 0, keyNumber, 100)}, {}},
        {"unknown destination", {block(dlssrc::keyOnVelocity, 0, 0x0999, 100)}, {}},
        {"unknown source", {block(0x000A, 0, pitch, 100)}, {}},
        {"an LFO as control", {block(dlssrc::keyOnVelocity, dlssrc::lfo, pitch, 100)}, {}},
    };
    // Envelope times need a constant. Velocity to an EG1 attack with no constant gives nothing;
    // with a kZero constant, only the −12000 generator remains. EG1 sustain by CC1 at 100 gives
    // −96 (100 × 0.96, sign flipped), and EG2 sustain gives −100. LFO delays differ: their
    // modulator is kept without a constant and dropped only after kZero.
    for (const Case& c : cases)
        expectConverts(c);
}

// SF2 scales hold and decay about key 60; DLS gives the time at key 0 and a slope.
TEST(DlsArticulation, KeyNumberScalesEnvelopeTimes)
{
    using namespace dlsdst;
    // SF2 takes the slope per key with the opposite sign, and the time at key 60. A slope of 1280
    // over 128 keys is 10 per key, giving keynumToVolEnvDecay −10 and a decay of 0 + 60 × 10 =
    // 600. A hold slope of −2560 with constant −100 gives 20 and −100 − 1200 = −1300, whatever the
    // block order. INT32_MAX gives 256 per key and a time that saturates at 32767. Without a
    // constant, or with kZero, the slope is dropped.
    const std::vector<Case> cases = {
        {"EG1 decay", {constant(eg1Decay, 0), block(dlssrc::keyNumber, 0, eg1Decay, 1280)},
         {{gen::keynumToVolEnvDecay, -10}, {gen::decayVolEnv, 600}}},
        {"EG1 decay without a constant is a zero time", {block(dlssrc::keyNumber, 0, eg1Decay, 1280)}, {}},
        {"EG1 hold, slope order before constant",
         {block(dlssrc::keyNumber, 0, eg1Hold, -2560), constant(eg1Hold, -100)},
         {{gen::keynumToVolEnvHold, 20}, {gen::holdVolEnv, -1300}}},
        {"EG2 decay", {constant(eg2Decay, 1000), block(dlssrc::keyNumber, 0, eg2Decay, 128)},
         {{gen::keynumToModEnvDecay, -1}, {gen::decayModEnv, 1060}}},
        {"EG2 hold of zero time", {rawConstant(eg2Hold, kZero), block(dlssrc::keyNumber, 0, eg2Hold, 1280)},
         {{gen::holdModEnv, -12000}}},
        {"time saturates", {rawConstant(eg2Hold, INT32_MAX), rawBlock(dlssrc::keyNumber, 0, eg2Hold, INT32_MAX)},
         {{gen::keynumToModEnvHold, -256}, {gen::holdModEnv, 32767}}},
        {"other times take a key modulator", {constant(eg1Attack, 0), block(dlssrc::keyNumber, 0, eg1Attack, 640)},
         {{gen::attackVolEnv, 0}}, {modulator(word(0, kKeyNumber), gen::attackVolEnv, 640)}},
    };
    // Times other than hold and decay take a key-number slope as a modulator instead, as the
    // attack row shows.
    for (const Case& c : cases)
        expectConverts(c);
}

// A block with the same source, control and destination as an earlier one replaces it at the
// earlier position.
TEST(DlsArticulation, DuplicateBlocksMergeInPlace)
{
    using namespace dlsdst;
    // Pan 100, Q 10 and pan 200 leave two connections, with pan 200 first.
    const DlsArticulation pans({constant(pan, 100), constant(filterQ, 10), constant(pan, 200)});
    ASSERT_EQ(pans.connections.size(), 2u);
    EXPECT_EQ(pans.connections[0], constant(pan, 200));
    EXPECT_EQ(pans.generators, (Generators{{gen::pan, 200}, {gen::initialFilterQ, 10}}));

    // The later block wins whole, transform included.
    const DlsArticulation curves({block(dlssrc::keyOnVelocity, 0, attenuation, -480, sourceCurve(concave)),
                                  block(dlssrc::keyOnVelocity, 0, attenuation, -300, sourceCurve(convex))});
    // Concave at −480, then convex at −300, leaves only convex at 300.
    EXPECT_EQ(curves.modulators, (Modulators{modulator(word(convex | 0x80, kVelocity), gen::initialAttenuation, 300)}));

    // Different controls are different blocks.
    const DlsArticulation controls({block(dlssrc::lfo, 0, pitch, 10), block(dlssrc::lfo, cc(1), pitch, 20)});
    // The same source and destination with different controls keeps both blocks.
    EXPECT_EQ(controls.connections.size(), 2u);
}

// Blocks merge by connection, modulators by result. The control-for-source form and the plain
// source form are different blocks but equal modulators, so their amounts add: 100 + 200 = 300.
TEST(DlsArticulation, EqualModulatorsAddUpAndSaturate)
{
    using namespace dlsdst;
    // A control standing in for the source and the source itself make the same modulator.
    const DlsArticulation volume({block(0, cc(7), attenuation, -100, controlCurve(convex)),
                                  block(cc(7), 0, attenuation, -200, sourceCurve(convex))});
    EXPECT_EQ(volume.modulators, (Modulators{modulator(word(convex | 0x80, ccByte(7)), gen::initialAttenuation, 300)}));

    // 30000 + 30000 saturates at 32767, and the negative pair saturates at −32768.
    const DlsArticulation sends({block(0, cc(91), reverbSend, 30000), block(cc(91), 0, reverbSend, 30000)});
    EXPECT_EQ(sends.modulators, (Modulators{modulator(word(0, ccByte(91)), gen::reverbEffectsSend, 32767)}));
    const DlsArticulation down({block(0, cc(91), reverbSend, -30000), block(cc(91), 0, reverbSend, -30000)});
    EXPECT_EQ(down.modulators.at(0).amount, -32768);
}

// mergeModulator appends new keys until the list holds kMaxModulators. After that it drops new
// keys but still adds into the ones it holds.
TEST(DlsArticulation, ModulatorListIsBoundedLikeAVoice)
{
    std::vector<SynthModulator> list;
    for (int i = 0; i < 100; ++i)
        mergeModulator(list, modulator(uint16_t(0x100 + i), gen::pan, 1));
    ASSERT_EQ(list.size(), DlsArticulation::kMaxModulators);
    // The kept entries are the earliest ones, in order.
    EXPECT_EQ(list.back().source, 0x100 + DlsArticulation::kMaxModulators - 1);
    // A full list still merges into what it holds.
    mergeModulator(list, modulator(0x100, gen::pan, 5));
    // Source 0x100 held amount 1; merging 5 makes 6.
    EXPECT_EQ(list.front().amount, 6);
    EXPECT_EQ(list.size(), DlsArticulation::kMaxModulators);
}

// A hostile file can hold millions of blocks: merging stays linear (a quadratic merge would not
// finish within the test timeout under the sanitizers) and the modulators stop at the cap.
TEST(DlsArticulation, MillionBlocksConvertWithinBounds)
{
    constexpr int kBlocks = 1'000'000;
    DlsConnectionList distinct;
    distinct.reserve(kBlocks);
    // The first 20 blocks cover every pair of a cc(1..4) source and a cc(1..5) control into pan,
    // giving exactly 20 modulators. Each later group of 20 shares a destination SF2 lacks but
    // repeats no pair, so all million blocks stay as connections.
    for (int i = 0; i < kBlocks; ++i)
    {
        // Every block differs; only the first 20 reach a destination SF2 knows.
        const uint16_t destination = uint16_t(i < 20 ? dlsdst::pan : 0x2000 + i / 20);
        distinct.push_back(rawBlock(cc(1 + i % 4), cc(1 + i / 4 % 5), destination, 65536));
    }
    const DlsArticulation many(distinct);
    EXPECT_EQ(many.connections.size(), std::size_t(kBlocks));
    EXPECT_EQ(many.modulators.size(), 20u);

    // The 119 × 119 source and control pairs into pan go far beyond the cap, so the list ends
    // exactly at kMaxModulators.
    DlsConnectionList toAll;
    toAll.reserve(kBlocks);
    for (int i = 0; i < kBlocks; ++i)
        toAll.push_back(rawBlock(uint16_t(cc(1 + i % 119)), uint16_t(cc(1 + i / 119 % 119)), dlsdst::pan, 65536));
    EXPECT_EQ(DlsArticulation(toAll).modulators.size(), DlsArticulation::kMaxModulators);

    // A million identical blocks collapse to one connection and one generator.
    const DlsConnectionList same(kBlocks, constant(dlsdst::pan, 7));
    const DlsArticulation repeated(same);
    ASSERT_EQ(repeated.connections.size(), 1u);
    EXPECT_EQ(repeated.generators.at(gen::pan), 7);
}

// Whatever a file holds, conversion stays defined (run under UBSan) and within the
// synthesiser's ranges.
TEST(DlsArticulation, ExtremeScalesAndSourcesStayDefined)
{
    // Every source, with four controls and three transforms, makes 264 blocks, converted once for
    // each of the 27 destinations and 7 scales.
    const std::vector<uint16_t> sources = {0x0000, 0x0001, 0x0002, 0x0003, 0x0004, 0x0005, 0x0006, 0x0007,
                                           0x0008, 0x0009, 0x000A, 0x0080, 0x0081, 0x008A, 0x00F7, 0x00F8,
                                           0x0100, 0x0101, 0x0102, 0x7FFF, 0x8000, 0xFFFF};
    const std::vector<uint16_t> destinations = {0x0000, 0x0001, 0x0003, 0x0004, 0x0005, 0x0080, 0x0081, 0x0104,
                                                0x0105, 0x0114, 0x0115, 0x0206, 0x0207, 0x0209, 0x020A, 0x020B,
                                                0x020C, 0x020D, 0x030A, 0x030B, 0x030D, 0x030E, 0x030F, 0x0310,
                                                0x0500, 0x0501, 0xFFFF};
    const std::vector<int32_t> scales = {INT32_MIN, INT32_MIN + 1, -1, 0, 1, INT32_MAX - 1, INT32_MAX};
    const std::vector<uint16_t> transforms = {0x0000, 0xFFFF, 0x3C3F};
    for (uint16_t destination : destinations)
        for (int32_t scale : scales)
        {
            DlsConnectionList blocks;
            for (uint16_t source : sources)
                for (uint16_t control : {uint16_t(0), uint16_t(0x0100), uint16_t(0x0081), uint16_t(0xFFFF)})
                    for (uint16_t transform : transforms)
                        blocks.push_back(rawBlock(source, control, destination, scale, transform));
            const DlsArticulation articulation(blocks);
            EXPECT_LE(articulation.modulators.size(), DlsArticulation::kMaxModulators);
            for (const SynthModulator& m : articulation.modulators)
            {
                // Every result must name a generator inside the table.
                EXPECT_LT(m.destination, gen::count);
                if (m.destination == gen::initialAttenuation)
                    EXPECT_LE(std::abs(int(m.amount)), 960 * 2); // two forms of one source may add up
            }
            for (const auto& [generator, value] : articulation.generators)
                EXPECT_LT(generator, gen::count);
            // The totals must stay finite for any scale.
            EXPECT_TRUE(std::isfinite(articulation.attenuation) && std::isfinite(articulation.pitch));
        }
}

// Each row gives a DLS source with a curve and bipolar and invert flags, whether conversion
// succeeds, and the expected word. Bipolar adds 0x40 and invert adds 0x80. Curves above switch
// become linear: cc(1) with curve 4 gives 0. The pitch wheel is bipolar even without the flag, and
// the none source gives 0 whatever the flags.
TEST(DlsArticulation, SourcesConvertToModulatorWords)
{
    struct SourceCase
    {
        uint16_t source;
        int curve;
        bool bipolar, invert;
        bool converts;
        uint16_t word;
    };
    const std::vector<SourceCase> cases = {
        {dlssrc::none, 2, true, true, true, 0},
        {dlssrc::keyOnVelocity, 0, false, false, true, word(0, kVelocity)},
        {dlssrc::keyOnVelocity, 1, true, true, true, word(0xC1, kVelocity)},
        {dlssrc::keyNumber, 3, false, false, true, word(3, kKeyNumber)},
        {dlssrc::pitchWheel, 0, false, false, true, word(0x40, kPitchWheel)},
        {dlssrc::polyPressure, 0, false, true, true, word(0x80, kPolyPressure)},
        {dlssrc::channelPressure, 2, false, false, true, word(2, kChannelPressure)},
        {dlssrc::rpn0, 0, false, false, true, word(0, kBendRange)},
        {cc(1), 4, false, false, true, word(0, ccByte(1))}, // curves beyond switch are linear
        {cc(119), 15, true, false, true, word(0x40, ccByte(119))},
        {cc(7), 1, false, true, true, word(0x81, ccByte(7))},
        {dlssrc::controller0, 0, false, false, false, 0},
        {cc(6), 0, false, false, false, 0},
        {cc(32), 0, false, false, false, 0},
        {cc(38), 0, false, false, false, 0},
        {cc(98), 0, false, false, false, 0},
        {cc(101), 0, false, false, false, 0},
        {cc(120), 0, false, false, false, 0},
        {cc(127), 0, false, false, false, 0},
        {dlssrc::lfo, 0, false, false, false, 0},
        {dlssrc::eg1, 0, false, false, false, 0},
        {dlssrc::eg2, 0, false, false, false, 0},
        {dlssrc::vibratoLfo, 0, false, false, false, 0},
        {0x000A, 0, false, false, false, 0},
        {dlssrc::rpn1, 0, false, false, false, 0},
        {dlssrc::rpn2, 0, false, false, false, 0},
        {0xFFFF, 0, false, false, false, 0},
    };
    for (const SourceCase& c : cases)
    {
        // 0xABCD is a marker that a successful call must overwrite; after a failure the result is
        // not checked.
        uint16_t result = 0xABCD;
        EXPECT_EQ(dlsSourceToModulatorSource(c.source, c.curve, c.bipolar, c.invert, result), c.converts)
            << std::hex << c.source;
        if (c.converts)
            EXPECT_EQ(result, c.word) << std::hex << c.source;
    }
}

// The DLS defaults are these five modulators, in this order.
TEST(DlsArticulation, DefaultModulators)
{
    const auto& defaults = getDlsDefaultModulators();
    const Modulators expected = {
        modulator(word(0x80, kVelocity), gen::initialFilterFc, 0),
        modulator(word(0, ccByte(1)), gen::vibLfoToPitch, 0),
        modulator(word(0, kChannelPressure), gen::vibLfoToPitch, 0),
        modulator(word(0, ccByte(91)), gen::reverbEffectsSend, 1000),
        modulator(word(0, ccByte(93)), gen::chorusEffectsSend, 1000),
    };
    EXPECT_EQ(Modulators(defaults.begin(), defaults.end()), expected);

    struct DefaultCase
    {
        SynthModulator modulator;
        bool isSynthDefault;
    };
    // A synthesiser default needs the exact key and amount: CC7 at 960 matches, 959 does not, and
    // the wheel without the bend-range amount source does not. Keys of the DLS defaults are never
    // synthesiser defaults, whatever their amount.
    const std::vector<DefaultCase> cases = {
        {modulator(word(0x81, ccByte(7)), gen::initialAttenuation, 960), true},
        {modulator(word(0x81, ccByte(7)), gen::initialAttenuation, 959), false},
        {modulator(word(0x40, kPitchWheel), gen::fineTune, 12700, word(0, kBendRange)), true},
        {modulator(word(0x40, kPitchWheel), gen::fineTune, 12700), false},
        // Keys of the DLS defaults stay, whatever their amount.
        {modulator(word(0, ccByte(91)), gen::reverbEffectsSend, 200), false},
        {modulator(word(0x80, kVelocity), gen::initialFilterFc, -2400), false},
        {modulator(word(0, kChannelPressure), gen::vibLfoToPitch, 50), false},
    };
    for (const DefaultCase& c : cases)
        EXPECT_EQ(isSynthDefaultModulator(c.modulator), c.isSynthDefault) << ::testing::PrintToString(c.modulator);
}

// Level-1 blocks reach the conversion with only an output transform, plus the source-bipolar
// bit for the pitch wheel and CC10 (see DlsConnection); they must mean what the equivalent
// level-2 block means.
TEST(DlsArticulation, LevelOneBlocksMatchTheirLevelTwoForm)
{
    using namespace dlsdst;
    struct FormCase
    {
        std::string name;
        DlsConnection levelOne;
        DlsConnection levelTwo;
        Modulators modulators;
    };
    // Concave in the low transform bits of a level-1 block means the same as sourceCurve(concave).
    // 0x4000 on the wheel or CC10 is the same bit that sourceCurve(0, true) sets.
    const std::vector<FormCase> cases = {
        {"concave velocity to attenuation", block(dlssrc::keyOnVelocity, 0, attenuation, -480, concave),
         block(dlssrc::keyOnVelocity, 0, attenuation, -480, sourceCurve(concave)),
         {modulator(word(concave | 0x80, kVelocity), gen::initialAttenuation, 480)}},
        {"pitch wheel by bend range", block(dlssrc::pitchWheel, dlssrc::rpn0, pitch, 12700, 0x4000),
         block(dlssrc::pitchWheel, dlssrc::rpn0, pitch, 12700, sourceCurve(0, true)),
         {modulator(word(0x40, kPitchWheel), gen::fineTune, 12601, word(0, kBendRange))}},
        {"CC10 pan", block(cc(10), 0, pan, 400, 0x4000), block(cc(10), 0, pan, 400, sourceCurve(0, true)),
         {modulator(word(0x40, ccByte(10)), gen::pan, 400)}},
    };
    for (const FormCase& c : cases)
    {
        // Both forms must yield the same modulator list.
        EXPECT_EQ(DlsArticulation({c.levelOne}).modulators, c.modulators) << c.name;
        EXPECT_EQ(DlsArticulation({c.levelTwo}).modulators, c.modulators) << c.name;
    }
    // Only the wheel is bipolar by nature: a level-2 CC10 block without the bit stays unipolar.
    EXPECT_EQ(DlsArticulation({block(cc(10), 0, pan, 400)}).modulators,
              (Modulators{modulator(word(0, ccByte(10)), gen::pan, 400)}));
}
