/*
 * Checks the modulator engine: source curves, source encoding and value ranges, the default
 * modulator sets, and evaluation of defaults and zone modulators into generator slots. It also
 * covers linked modulators and the tuning context. The fixture binds an instrument-level and a
 * preset-level ModulatorList to one array of generator slots, and to a FakeMidiValues state
 * through a SynthContext. play() runs prepare, add, readSources and evaluate in that order.
 * evaluate() clears the slots' modulation before both lists add theirs again, so it can be
 * repeated after a setter changes an input.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "synth/DefaultModulators.h"
#include "synth/GeneratorSlot.h"
#include "synth/Generators.h"
#include "synth/ModulatorList.h"
#include "synth/ModulatorSources.h"
#include "synth/SynthContext.h"
#include "synth/SynthTables.h"
#include "tests/support/FakeMidiValues.h"

namespace
{
// Packs the curve byte into the low byte and the source byte into the high byte. In these tests
// the source byte's low bit flags a MIDI controller and the bits above it hold the index, so 0x0F
// is CC 7.
uint16_t word(uint8_t curveByte, uint8_t sourceByte) { return uint16_t(curveByte | (sourceByte << 8)); }

const uint16_t kNone = 0;
const uint16_t kCc7ConcaveNegative = word(0x81, 0x0F);

// 60 slots and both lists of one voice, evaluated against a fake MIDI state.
class ModulatorsTest : public ::testing::Test
{
protected:
    // The curve tables must exist before any test reads synthTables.
    static void SetUpTestSuite() { initSynthTables(); }

    // The second flag marks the preset-level list; both lists write into the same slots.
    ModulatorsTest() : instrumentList(slots, false, &context), presetList(slots, true, &context)
    {
        for (int g = 0; g < gen::count; ++g)
            slots[g].setGenerator(g);
        context.setMidiValues(&midi);
    }

    // A note on channel 0 with the default set plus the given instrument modulators.
    void play(int key, int velocity, const std::vector<SynthModulator>& zone = {})
    {
        for (GeneratorSlot& slot : slots)
            slot.reset();
        instrumentList.prepare(0, key, key, velocity);
        presetList.prepare(0, key, key, velocity);
        // Zone modulators are added one at a time, so links between them never resolve here, as
        // LinksResolveWithinOneAdd shows.
        for (const SynthModulator& m : zone)
            instrumentList.add(&m, 1);
        instrumentList.readSources();
        presetList.readSources();
        evaluate();
    }

    void evaluate()
    {
        for (GeneratorSlot& slot : slots)
            slot.clearModulation();
        instrumentList.evaluate();
        presetList.evaluate();
    }

    // Scales the slot's real value by 10, the unit the expected attenuations below are written in.
    double attenuationCb() { return slots[gen::initialAttenuation].getReal() * 10.0; }

    SynthContext context;
    FakeMidiValues midi;
    GeneratorSlot slots[gen::count];
    ModulatorList instrumentList;
    ModulatorList presetList;
};
} // namespace

TEST_F(ModulatorsTest, SourceCurves)
{
    const double concave126 = synthTables.concave[126];
    struct Case { uint8_t curveByte; double x; double y; };
    // Bit 0x80 reverses direction and 0x40 makes the curve bipolar, while types 4 and 0x3F pass x
    // through unchanged. Linear maps x to x/128, so 127 gives 127/128. Bipolar linear maps 0, 64
    // and 128 to -1, 0 and 1. Concave clamps to 1 above 127 and to 0 below 0.
    const Case cases[] = {
        {0x00, 127, 127.0 / 128}, {0x00, 0, 0}, {0x80, 0, 1}, {0x80, 127, 1.0 / 128},
        {0x40, 64, 0}, {0x40, 0, -1}, {0x40, 128, 1}, {0xC0, 0, 1},
        {0x01, 126, concave126}, {0x01, 127, 1}, {0x01, 200, 1}, {0x01, -3, 0},
        {0x81, 1, concave126}, {0x81, 127, 0},
        {0x41, 127, synthTables.concave[126]}, {0x41, 1, -synthTables.concave[126]}, {0x41, 64, 0},
        {0x41, -40, -1}, {0xC1, 127, -synthTables.concave[126]}, {0xC1, 0, 1},
        {0x02, 1, synthTables.convex[1]}, {0x82, 126, synthTables.convex[1]},
        {0x03, 63.9, 0}, {0x03, 64, 1}, {0x83, 64, 0}, {0x43, 10, -1},
        {0x04, 100, 100}, {0x3F, 5, 5},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(applySourceCurve(word(c.curveByte, 0), c.x), c.y)
            << std::hex << int(c.curveByte) << std::dec << ' ' << c.x;
    // A NaN input yields 0.
    EXPECT_EQ(applySourceCurve(word(0x01, 0), std::nan("")), 0.0);
}

TEST_F(ModulatorsTest, SourceEncodingAndRanges)
{
    EXPECT_EQ(encodeModulatorSource(word(0x81, 0x04)) & 0xFFFF, 0x0502); // velocity concave negative
    EXPECT_EQ(encodeModulatorSource(word(0x81, 0x0F)) & 0xFFFF, 0x0587); // CC 7 concave negative
    EXPECT_EQ(encodeModulatorSource(word(0x40, 0x1C)) & 0xFFFF, 0x020E); // pitch wheel bipolar
    EXPECT_TRUE(sameModulatorSource(word(0x40, 0x15), word(0x40, 0x15)));
    EXPECT_FALSE(sameModulatorSource(word(0x40, 0x15), word(0x00, 0x15)));

    struct Case { uint16_t source; uint16_t amountSource; uint32_t transform; int16_t amount; int low; int high; };
    // Without sources the range is [0, amount] or [amount, 0] by the amount's sign. A bipolar
    // source or amount source makes it symmetric, and transform 2 folds the bipolar case to [0,
    // 300].
    const Case cases[] = {
        {kNone, kNone, 0, 300, 0, 300}, {word(0x40, 0x1C), kNone, 0, 300, -300, 300},
        {kNone, word(0x40, 0x1C), 0, -300, -300, 300}, {kNone, kNone, 0, -300, -300, 0},
        {word(0x40, 0x1C), kNone, 2, -300, 0, 300},
    };
    for (const Case& c : cases)
    {
        SynthModulator m{c.source, 0, c.amountSource, c.transform, c.amount, 0};
        EXPECT_EQ(getModulatorRange(m), std::make_pair(c.low, c.high)) << c.amount;
    }
}

TEST_F(ModulatorsTest, DefaultSets)
{
    int count = 0;
    const SynthModulator* set1 = getDefaultModulators(1, count);
    // Set 1 has 10 modulators and set 2 has 9; other set numbers fall back to set 1, as the calls
    // with 5 and -1 check.
    EXPECT_EQ(count, 10);
    EXPECT_EQ(set1[1].destination, gen::initialFilterFc);
    EXPECT_EQ(set1[1].amount, -2400);
    EXPECT_EQ(set1[9].amountSource, word(0x00, 0x20));
    EXPECT_EQ(set1[9].index, 0xFFFF);
    const SynthModulator* set0 = getDefaultModulators(0, count);
    EXPECT_EQ(count, 10);
    EXPECT_EQ(set0[1].amountSource, word(0x83, 0x04)); // velocity switch: only below 64
    getDefaultModulators(2, count);
    EXPECT_EQ(count, 9);
    EXPECT_EQ(getDefaultModulators(5, count), set1);
    EXPECT_EQ(getDefaultModulators(-1, count), set1);
}

TEST_F(ModulatorsTest, VelocityAndVolumeControllersAttenuate)
{
    // Volume and expression are at full, so that only velocity attenuates.
    midi.channel(0).controllers[7] = 127;
    midi.channel(0).controllers[11] = 127;
    play(60, 127);
    EXPECT_DOUBLE_EQ(attenuationCb(), 0.0);

    play(60, 1);
    EXPECT_NEAR(attenuationCb(), 960.0 * synthTables.concave[126] * 127.0 / 128.0, 1e-3);
    // The cutoff falls linearly with velocity: (1 - 1/128) of 2400 cents, times 127/128.
    EXPECT_EQ(slots[gen::initialFilterFc].getInteger(), 13500 - 2363);

    for (int cc : {7, 11})
    {
        midi.channel(0).controllers[7] = 127;
        midi.channel(0).controllers[11] = 127;
        midi.channel(0).controllers[cc] = 0;
        play(60, 127);
        EXPECT_DOUBLE_EQ(attenuationCb(), 952.5) << cc; // 960 x 1 x 127/128
    }
}

TEST_F(ModulatorsTest, PanAndPitchWheel)
{
    struct PanCase { int cc10; int pan; };
    // Pan follows CC 10 as a bipolar source: the centre 64 gives 0 and the ends give -500 and 500.
    for (PanCase c : {PanCase{64, 0}, PanCase{0, -500}, PanCase{127, 500}, PanCase{96, 496}})
    {
        midi.channel(0).controllers[10] = c.cc10;
        play(60, 127);
        EXPECT_EQ(slots[gen::pan].getInteger(), c.pan) << c.cc10;
    }

    midi.channel(0).pitchBend = 1.0f;
    midi.channel(0).pitchBendRange = 2.0f;
    play(60, 127);
    // 12700 x (2 x 128/128 - 1) x 2/128 = 198.4375 cents, rounded.
    EXPECT_EQ(slots[gen::fineTune].getInteger(), 198);
    midi.channel(0).pitchBend = -1.0f;
    play(60, 127);
    EXPECT_EQ(slots[gen::fineTune].getInteger(), -198);

    // A later bend reaches the voice through the setters and a new evaluation.
    EXPECT_TRUE(instrumentList.setPitchBend(0.0f));
    EXPECT_TRUE(instrumentList.setPitchBendRange(12.0f));
    evaluate();
    EXPECT_EQ(slots[gen::fineTune].getInteger(), 0);
    EXPECT_TRUE(instrumentList.setPitchBend(0.5f));
    evaluate();
    EXPECT_EQ(slots[gen::fineTune].getInteger(), 595); // 12700 x 0.5 x 12/128 = 595.3
    // Only inputs that some modulator in the list reads return true: CC 1 does, while CC 2 and
    // poly pressure do not.
    EXPECT_FALSE(instrumentList.setPolyPressure(100)); // no default reads it
    EXPECT_TRUE(instrumentList.setController(1, 127));
    EXPECT_FALSE(instrumentList.setController(2, 127));
}

TEST_F(ModulatorsTest, ZoneModulatorReplacesDefaultAmountAndCapacityIsKept)
{
    midi.channel(0).controllers[7] = 0;
    midi.channel(0).controllers[11] = 127;
    // CC 7 at 0 through a concave negative curve gives 1, so this 480 replaces the default's
    // amount: 480 x 127/128 = 476.25, with the CC 11 term at 0.
    play(60, 127, {SynthModulator{kCc7ConcaveNegative, gen::initialAttenuation, kNone, 0, 480, 3}});
    // The zone modulator took the place of a matching default, so the list stays at 10 and entry 4
    // carries the zone's index 3.
    EXPECT_EQ(instrumentList.size(), 10);
    EXPECT_DOUBLE_EQ(attenuationCb(), 476.25);
    EXPECT_EQ(instrumentList.at(4).record.index, 3);

    // A different transform is a different modulator.
    play(60, 127, {SynthModulator{kCc7ConcaveNegative, gen::initialAttenuation, kNone, 2, 480, 3}});
    EXPECT_EQ(instrumentList.size(), 11);

    std::vector<SynthModulator> many;
    for (int i = 0; i < 60; ++i)
        many.push_back(SynthModulator{word(0x00, uint8_t(0x01 | (20 + i) << 1)), gen::coarseTune, kNone, 0, 1, 0});
    for (int cc = 20; cc < 80; ++cc)
        midi.channel(0).controllers[cc] = 127;
    play(60, 127, many);
    // The list stops at 64 entries.
    EXPECT_EQ(instrumentList.size(), 64);
    // 54 of the 60 fit beside the 10 defaults; each adds 127/128 x 127/128 of a semitone.
    EXPECT_EQ(slots[gen::coarseTune].getInteger(), 53);
}

TEST_F(ModulatorsTest, UnreadableSourcesContributeNothing)
{
    // Each index, taken as a non-controller source, yields nothing as the primary source or as the
    // amount source.
    for (uint8_t index : {17, 20, 127, 5})
    {
        play(60, 127, {SynthModulator{word(0x00, uint8_t(index << 1)), gen::coarseTune, kNone, 0, 1000, 0}});
        EXPECT_EQ(slots[gen::coarseTune].getInteger(), 0) << int(index);
        play(60, 127, {SynthModulator{kNone, gen::coarseTune, word(0x00, uint8_t(index << 1)), 0, 1000, 0}});
        EXPECT_EQ(slots[gen::coarseTune].getInteger(), 0) << int(index);
    }
    // Destinations outside the generators go nowhere.
    play(60, 127, {SynthModulator{kNone, 60, kNone, 0, 1000, 0}, SynthModulator{kNone, 0x7FFF, kNone, 0, 1000, 0}});
    // Both are still kept in the list: 10 defaults plus 2.
    EXPECT_EQ(instrumentList.size(), 12);
}

TEST_F(ModulatorsTest, LinksResolveWithinOneAdd)
{
    // Key number (linear, 60 -> 60/128) feeds a modulator whose own amount goes to coarse tune.
    SynthModulator records[] = {
        {word(0x00, 0x06), 0x8000 | 7, kNone, 0, 100, 0},     // key -> link into index 7
        {kNone, gen::coarseTune, kNone, 0, 64, 7},            // primary: mapped input sum
    };
    for (GeneratorSlot& slot : slots)
        slot.reset();
    instrumentList.prepare(0, 60, 60, 127);
    instrumentList.add(records, 2);
    instrumentList.readSources();
    evaluate();
    // Entry 11 is the primary, after the 10 defaults and the linking modulator, and it counts one
    // input.
    EXPECT_EQ(instrumentList.at(11).inputs, 1);
    // The input 100 x 60/128 x 127/128 in its range 0..100 maps onto 0..127, then the
    // linear curve and the none amount source (127/128) apply.
    double input = 100.0 * 60.0 / 128.0 * 127.0 / 128.0;
    double expected = 64.0 * (input * 127.0 / 100.0 / 128.0) * 127.0 / 128.0;
    EXPECT_EQ(slots[gen::coarseTune].getInteger(), int(std::lround(expected)));

    // Added one by one, the link finds no target and contributes nothing.
    play(60, 127, {records[0], records[1]});
    // Without the link the primary still gives 64 x 127/128 x 127/128, which rounds to 63.
    EXPECT_EQ(slots[gen::coarseTune].getInteger(), 0 + int(std::lround(64.0 * 127.0 / 128.0 * 127.0 / 128.0)));

    // A link cycle ends the evaluation without output.
    SynthModulator cycle[] = {{kNone, 0x8000 | 2, kNone, 0, 10, 1}, {kNone, 0x8000 | 1, kNone, 0, 10, 2}};
    for (GeneratorSlot& slot : slots)
        slot.reset();
    instrumentList.prepare(0, 60, 60, 127);
    instrumentList.add(cycle, 2);
    instrumentList.readSources();
    evaluate();
    EXPECT_EQ(slots[gen::coarseTune].getInteger(), 0);
}

TEST_F(ModulatorsTest, PresetLevelListSkipsDefaultsAndKeyVelocityRoot)
{
    play(60, 127);
    // The preset-level list starts empty, with no defaults.
    EXPECT_EQ(presetList.size(), 0);
    presetList.add(std::vector<SynthModulator>{{kNone, gen::overridingRootKey, kNone, 0, 1000, 0}}.data(), 1);
    presetList.add(std::vector<SynthModulator>{{kNone, gen::coarseTune, kNone, 0, 10, 0}}.data(), 1);
    presetList.readSources();
    slots[gen::overridingRootKey].setValue(60, false);
    evaluate();
    // The root-key modulator has no effect at preset level, while the coarse-tune one adds its 10.
    EXPECT_EQ(slots[gen::overridingRootKey].getInteger(), 60);
    EXPECT_EQ(slots[gen::coarseTune].getInteger(), 10);
}

TEST(SynthContext, TemperamentIsRelativeToA)
{
    SynthContext context;
    EXPECT_EQ(context.getTuning(), 4400);
    // One offset per pitch class, C at entry 0; offsets are taken relative to A's entry.
    float temperament[12] = {5, 0, 0, 0, 0, 0, 0, 3, 0, -10, 0, 0};
    context.setTuning(4400, temperament, 0);
    EXPECT_EQ(context.getTemperamentOffset(69), 0.0f);
    // Key 60 uses entry 0 and A uses entry 9, giving 5 - (-10) = 15; key 72 is the same pitch
    // class.
    EXPECT_EQ(context.getTemperamentOffset(60), 15.0f);
    EXPECT_EQ(context.getTemperamentOffset(72), 15.0f);
    // The last argument shifts which pitch class maps to entry 0: with 2, D uses entry 0 and A
    // uses entry 7.
    context.setTuning(4420, temperament, 2);
    EXPECT_EQ(context.getTuning(), 4420);
    EXPECT_EQ(context.getTemperamentOffset(62), 5.0f - 3.0f); // D uses entry 0, A entry 7
    EXPECT_EQ(context.getTemperamentOffset(69), 0.0f);
    // Key -5 lands on pitch class 7, which is entry 5 after the shift of 2.
    EXPECT_EQ(context.getTemperamentOffset(-5), temperament[5] - 3.0f); // no out-of-range index

    context.setMidiValues(nullptr);
    // With no MIDI values set, the context answers 0 for the range, not the MIDI default of 2.
    EXPECT_EQ(context.midi().getPitchBendRange(0), 0.0f);
}
