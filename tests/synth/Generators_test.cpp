/*
 * Checks the generator tables and GeneratorSlot: per-level defaults and limits, conversion of raw
 * words into real units, clamping that depends on the generator's kind, and how a slot sums an
 * instrument raw, a preset raw and modulation into an integer and a real value. The shared tables
 * are built once before the suite, and refresh publishes a numbered snapshot of the current
 * values.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "synth/GeneratorSlot.h"
#include "synth/Generators.h"
#include "synth/SynthTables.h"

namespace
{
class GeneratorsTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { initSynthTables(); }
};

// The generator is set first, then the instrument-level raw (false) and the preset-level raw
// (true).
GeneratorSlot slotFor(int generator, int instrumentRaw, int presetRaw)
{
    GeneratorSlot slot;
    slot.setGenerator(generator);
    slot.setValue(instrumentRaw, false);
    slot.setValue(presetRaw, true);
    return slot;
}
} // namespace

TEST_F(GeneratorsTest, DefaultsAtBothLevels)
{
    struct Case { int generator; int instrument; int preset; };
    // Columns are the instrument default, then the preset default; numbers outside the table, 200
    // and -1 here, give 0 at both levels.
    const Case cases[] = {
        {gen::initialFilterFc, 13500, 0}, {gen::delayVolEnv, -12000, 0}, {gen::scaleTuning, 100, 0},
        {gen::keyRange, 0x7F00, 0x7F00}, {gen::velRange, 0x7F00, 0x7F00}, {gen::keynum, -1, -1},
        {gen::velocity, -1, -1}, {gen::overridingRootKey, -1, -1}, {gen::pan, 0, 0},
        {gen::loopEnd, 0, 0}, {200, 0, 0}, {-1, 0, 0},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(getGeneratorDefault(c.generator, false), c.instrument) << c.generator;
        EXPECT_EQ(getGeneratorDefault(c.generator, true), c.preset) << c.generator;
    }
    // At preset level pan may reach ±1000, twice the ±500 that the instrument-level clamp below
    // allows.
    int low = 0, high = 0;
    EXPECT_TRUE(getGeneratorLimits(gen::pan, true, low, high));
    EXPECT_EQ(low, -1000);
    EXPECT_EQ(high, 1000);
    // Both outputs are preset to 7 so that a false return can be seen to leave them unwritten.
    low = high = 7;
    EXPECT_FALSE(getGeneratorLimits(gen::sampleID, false, low, high));
    EXPECT_FALSE(getGeneratorLimits(gen::unused1, false, low, high));
    EXPECT_EQ(low, 7); // untouched
}

TEST_F(GeneratorsTest, RealValuesInTheirUnits)
{
    struct Case { int generator; bool relative; int raw; double real; double tolerance; };
    // Cutoff is 8.176·2^(cents/1200) Hz absolute and a plain ratio when relative (1200 gives 2.0).
    // Times are 2^(tc/1200) seconds. Coarse offset 0xFFFF reads as -1 and gives -32768, so it
    // counts in steps of 32768. Key range 0x7F10 gives low byte·1000 + high byte. Loop start keeps
    // 100000, beyond 16 bits.
    const Case cases[] = {
        {gen::initialFilterFc, false, 13500, 8.176 * std::exp2(13500 / 1200.0), 2.0},
        {gen::initialFilterFc, true, 1200, 2.0, 1e-3},
        {gen::freqVibLFO, false, 0, 8.176, 1e-3},
        {gen::attackVolEnv, false, -12000, std::exp2(-10.0), 1e-6},
        {gen::releaseVolEnv, false, 1200, 2.0, 1e-3},
        {gen::initialAttenuation, false, 960, 38.4, 1e-9},
        {gen::sustainVolEnv, false, 1440, 144.0, 1e-9},
        {gen::pan, false, 0xFE0C, -50.0, 1e-9}, // -500 as a zero-extended file word
        {gen::startAddrsCoarseOffset, false, 0xFFFF, -32768.0, 0.0},
        {gen::keyRange, false, 0x7F10, 16 * 1000 + 127, 0.0},
        {gen::sampleModes, false, 0xFFFF, 65535.0, 0.0},
        {gen::unused2, false, 1234, 0.0, 0.0},
        {gen::loopStart, false, 100000, 100000.0, 0.0},
        {gen::lowByteUnsigned, false, 0x1FF, 255.0, 0.0},
        {gen::lowByteSigned, false, 0x1FF, -1.0, 0.0},
        {300, false, 5, 0.0, 0.0},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(toRealValue(c.generator, c.relative, c.raw), c.real, c.tolerance) << c.generator;
}

TEST_F(GeneratorsTest, ClampingByKind)
{
    struct Case { int generator; int raw; bool relative; int clamped; };
    // Pan keeps bits above 16 and clamps the low word as signed: 0xFC18 is -1000, clamped to -500
    // = 0xFE0C. The low-byte kinds clamp only their low byte, so 0x90 (-112) becomes 0x9D (-99)
    // under an unchanged 0x12.
    const Case cases[] = {
        {gen::pan, 600, false, 500},
        {gen::pan, 600, true, 600},
        {gen::pan, 0x30000 | 0xFC18, false, 0x30000 | 0xFE0C}, // high bits kept, -1000 -> -500
        {gen::initialFilterFc, 0, false, 1500},
        {gen::keyRange, 0xFF90, false, 0x7F7F}, // each byte separately
        {gen::sampleModes, 0xFFFF, false, 3},  // unsigned
        {gen::exclusiveClass, 200, false, 127},
        {gen::lowByteUnsigned, 0x12FF, false, 0x127F},
        {gen::lowByteSigned, 0x1290, false, 0x129D}, // -112 -> -99
        {gen::sampleID, 60000, false, 60000},
        {gen::unused5, -5, false, -5},
    };
    for (const Case& c : cases)
        EXPECT_EQ(clampGeneratorValue(c.generator, c.raw, c.relative), c.clamped) << c.generator;
}

TEST_F(GeneratorsTest, SlotCombinesLevelsAndModulation)
{
    // 300 + 600 = 900 is clamped to 500, read as 50.0 percent.
    GeneratorSlot pan = slotFor(gen::pan, 300, 600);
    EXPECT_EQ(pan.getInteger(), 500);
    EXPECT_DOUBLE_EQ(pan.getReal(), 50.0);

    GeneratorSlot fine = slotFor(gen::fineTune, 99, 0);
    fine.addModulation(8000.0f);
    EXPECT_EQ(fine.getInteger(), 8099); // fine tune is not clamped

    // Attenuation adds raws without clamping them, then limits the dB value.
    GeneratorSlot attenuation = slotFor(gen::initialAttenuation, 1500, 0);
    // 1500 cB gives 60 dB; after modulation the value is held at 144 dB, and a negative total (0 -
    // 1440) gives the 0 dB floor.
    EXPECT_DOUBLE_EQ(attenuation.getReal(), 60.0);
    attenuation.addModulation(960.0f);
    EXPECT_DOUBLE_EQ(attenuation.getReal(), 144.0);
    GeneratorSlot negative = slotFor(gen::initialAttenuation, 0, -1440);
    EXPECT_DOUBLE_EQ(negative.getReal(), 0.0);

    // Modulation is rounded half away from zero on its own, then added.
    GeneratorSlot coarse = slotFor(gen::coarseTune, 5, 0);
    coarse.addModulation(-0.5f);
    EXPECT_EQ(coarse.getInteger(), 4);
    coarse.clearModulation();
    coarse.addPresetModulation(0.5f);
    EXPECT_EQ(coarse.getInteger(), 6);

    // Extreme sums are held at 16 bits, a NaN contributes nothing.
    GeneratorSlot cutoff = slotFor(gen::initialFilterFc, 13500, 21000);
    cutoff.addModulation(3e9f);
    EXPECT_EQ(cutoff.getInteger(), 13500);
    cutoff.clearModulation();
    cutoff.addModulation(std::nanf(""));
    EXPECT_EQ(cutoff.getInteger(), 13500);
    GeneratorSlot fineLow = slotFor(gen::fineTune, -99, -198);
    fineLow.addModulation(-1e12f);
    EXPECT_EQ(fineLow.getInteger(), -32768);
}

TEST_F(GeneratorsTest, KeyVelocityAndRootIgnorePresetLevelAndFixedSlotsKeepTheirValue)
{
    // The preset raw of 5 and the preset modulation of 10 are both ignored, leaving the
    // instrument's 60.
    for (int generator : {gen::keynum, gen::velocity, gen::overridingRootKey})
    {
        GeneratorSlot slot = slotFor(generator, 60, 5);
        slot.addPresetModulation(10.0f);
        EXPECT_EQ(slot.getInteger(), 60) << generator;
    }
    for (int generator : {gen::keynum, gen::velocity, gen::sampleModes, gen::scaleTuning,
                          gen::exclusiveClass, gen::overridingRootKey})
    {
        GeneratorSlot slot = slotFor(generator, 1, 0);
        int first = slot.getInteger();
        slot.addModulation(40.0f);
        EXPECT_EQ(slot.getInteger(), first) << generator;
        slot.reset();
        slot.setValue(1, false);
        slot.addModulation(2.0f);
        EXPECT_EQ(slot.getInteger(), 3) << generator; // a reset recomputes
    }
    // An ordinary generator is not fixed by being read: the same sequence does show the +2.
    GeneratorSlot modulated = slotFor(gen::coarseTune, 1, 0);
    EXPECT_EQ(modulated.getInteger(), 1);
    modulated.addModulation(2.0f);
    EXPECT_EQ(modulated.getInteger(), 3);
}

TEST_F(GeneratorsTest, RefreshPublishesCurrentValues)
{
    // refresh stores the counter and copies the current integer and real; 13500 cents is about
    // 19912 Hz, and -2400 cents (two octaves) divides that by four once published.
    GeneratorSlot cutoff = slotFor(gen::initialFilterFc, 13500, 0);
    cutoff.refresh(7);
    EXPECT_EQ(cutoff.snapshotCounter(), 7);
    EXPECT_EQ(cutoff.integer(), 13500);
    EXPECT_NEAR(cutoff.real(), 19912.0f, 3.0f);
    cutoff.addModulation(-2400.0f);
    EXPECT_EQ(cutoff.integer(), 13500); // only a refresh publishes
    cutoff.refresh(8);
    EXPECT_EQ(cutoff.integer(), 11100);
    EXPECT_NEAR(cutoff.real(), 19912.0f / 4.0f, 1.0f);
}
