/*
 * Checks that VoiceParam, once prepared with a slot, an optional preset and preset zone, an
 * instrument zone, a sample, a channel, a key and a velocity, yields the expected generator values
 * before and after modulators. It also checks how global and local zones are layered, how MIDI
 * updates set a dirty flag and advance a change counter, and that sample positions stay inside the
 * loaded data. The fixture shares one context, fake MIDI values, a silent 1000-frame sample and a
 * one-zone instrument and preset. play() prepares again, so a test can change the fakes and then
 * read the new results.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "synth/SynthContext.h"
#include "synth/SynthTables.h"
#include "synth/VoiceParam.h"
#include "tests/support/FakeMidiValues.h"
#include "tests/support/FakeSoundfont.h"

namespace
{
class VoiceParamTest : public ::testing::Test
{
protected:
    // Builds the shared synth tables once for the whole suite, before the first prepare runs.
    static void SetUpTestSuite() { initSynthTables(); }

    VoiceParamTest()
    {
        // The context reads channel values through this pointer, so MIDI changes made later in a
        // test reach the next prepare or update.
        context.setMidiValues(&midi);
        // Channel 3, the one play() uses, starts with controllers 7 and 11 at 127 and controller
        // 10 at 64, which is why the first test reads an attenuation of 0.
        for (int cc : {7, 11})
            midi.channel(3).controllers[cc] = 127;
        midi.channel(3).controllers[10] = 64;
        // These frame counts come back as the default positions: start 0, end 1000, loop 100 to
        // 900. Root 57 and correction -7 come back as the root key and the added fine tune.
        sample.setData(std::vector<int16_t>(1000, 0));
        sample.loopStartAt = 100;
        sample.loopEndAt = 900;
        sample.root = 57;
        sample.correction = -7;
        instrument.zones.resize(1);
        preset.number = 12;
        preset.elementIndex = 4;
        preset.zones.resize(1);
    }

    // Prepares slot 2 on channel 3. Without a preset, both the preset and its zone are passed as
    // null.
    void play(int key = 60, int velocity = 127, bool withPreset = true)
    {
        param->prepare(2, withPreset ? &preset : nullptr, withPreset ? &preset.zones[0] : nullptr,
                       &instrument, &instrument.zones[0], &sample, 3, key, velocity);
    }

    SynthContext context;
    FakeMidiValues midi;
    FakeSample sample;
    FakeInstPrst instrument;
    FakeInstPrst preset;
    // One object is prepared again by every play(), so each case expects results from its latest
    // prepare alone.
    std::unique_ptr<VoiceParam> param = std::make_unique<VoiceParam>(&context);
};
} // namespace

TEST_F(VoiceParamTest, EmptyZonesGiveDefaultsBeforeAndAfterDefaultModulators)
{
    play(60, 127);
    // Even velocity 127 lowers the cutoff by 2400/128 x 127/128 cents.
    EXPECT_EQ(param->currentInteger(gen::initialFilterFc), 13481);
    // Absolute cents convert to hertz as 8.176 x 2^(c/1200). For 13481 cents that is about 19.7
    // kHz, hence the 3 Hz tolerance.
    EXPECT_NEAR(param->currentReal(gen::initialFilterFc), 8.176 * std::exp2(13481 / 1200.0), 3.0);
    EXPECT_EQ(param->currentReal(gen::initialAttenuation), 0.0f);
    // 1/1024 s is 2^(-10), which matches the 2^(tc/1200) conversion at tc = -12000.
    for (int g : {gen::delayVolEnv, gen::attackVolEnv, gen::holdVolEnv, gen::decayVolEnv, gen::releaseVolEnv,
                  gen::attackModEnv, gen::delayModLFO})
        EXPECT_NEAR(param->currentReal(g), 1.0 / 1024, 1e-6) << g;
    EXPECT_EQ(param->currentInteger(gen::overridingRootKey), 57); // from the sample
    EXPECT_EQ(param->currentInteger(gen::keynum), 60);
    EXPECT_EQ(param->currentInteger(gen::scaleTuning), 100);
    EXPECT_EQ(param->getInteger(gen::fineTune), -7); // pitch correction added
    EXPECT_EQ(param->getInteger(gen::presetNumber), 12);
    EXPECT_EQ(param->presetIndex(), 4);
    EXPECT_EQ(param->channel(), 3);
    EXPECT_EQ(param->soundfontSlot(), 2);

    // At half velocity the default modulators add attenuation and pull the cutoff further below
    // 13500.
    play(60, 64);
    EXPECT_GT(param->currentReal(gen::initialAttenuation), 0.0f);
    EXPECT_LT(param->currentInteger(gen::initialFilterFc), 13500);

    // Reusing the object without a preset gives -1 rather than keeping 12 and 4 from the previous
    // prepare.
    play(60, 127, false);
    EXPECT_EQ(param->presetIndex(), -1);
    EXPECT_EQ(param->getInteger(gen::presetNumber), -1);
}

TEST_F(VoiceParamTest, ZonesLayerGlobalLocalInstrumentAndPreset)
{
    // A local instrument zone replaces its global value, while preset values are added on top. Pan
    // is 300 from the local instrument zone plus 600 from the preset zone, and coarse tune is 5
    // plus 2.
    instrument.global.set(gen::pan, 100).set(gen::coarseTune, 5).set(gen::initialFilterFc, 9000);
    instrument.zones[0].set(gen::pan, 300);
    preset.global.set(gen::pan, 100).set(gen::coarseTune, 2);
    preset.zones[0].set(gen::pan, 600).set(gen::overridingRootKey, 30);
    play();
    EXPECT_EQ(param->currentInteger(gen::pan), 500); // 300 + 600, clamped
    EXPECT_EQ(param->currentInteger(gen::coarseTune), 7);
    // 9000 comes from the instrument global zone, less the 19 cents the velocity modulator takes
    // at 127.
    EXPECT_EQ(param->currentInteger(gen::initialFilterFc), 9000 - 19);
    EXPECT_EQ(param->currentInteger(gen::overridingRootKey), 57); // no preset level for the root

    // Velocity above 127 is limited; a zone value for 47 overrides the note's.
    play(60, 200);
    EXPECT_EQ(param->currentInteger(gen::velocity), 127);
    instrument.zones[0].set(gen::velocity, 33);
    play(60, 100);
    EXPECT_EQ(param->currentInteger(gen::velocity), 33);
}

TEST_F(VoiceParamTest, ZoneModulatorsReplaceDefaultsGlobalThenLocal)
{
    // This source word feeds both instrument modulators with the same destination, so the local
    // one takes the global one's place.
    const uint16_t cc7 = uint16_t(0x81 | (0x0F << 8));
    midi.channel(3).controllers[7] = 0;
    instrument.global.add({cc7, gen::initialAttenuation, 0, 0, 100, 0});
    instrument.zones[0].add({cc7, gen::initialAttenuation, 0, 0, 200, 0});
    preset.zones[0].add({0, gen::coarseTune, 0, 0, 10, 0});
    play();
    // The zone modulators share one place in the instrument list with the default modulator on the
    // same source and destination.
    EXPECT_EQ(param->instrumentModulators().size(), 10);
    EXPECT_FLOAT_EQ(param->currentReal(gen::initialAttenuation), 200.0f * 127 / 128 * 0.1f);
    // The preset list holds only its zone's modulator. A source of 0 still passes the full amount
    // of 10.
    EXPECT_EQ(param->presetModulators().size(), 1);
    EXPECT_EQ(param->currentInteger(gen::coarseTune), 10);
}

TEST_F(VoiceParamTest, MidiUpdatesMarkDirtyAndReevaluateOnce)
{
    play();
    EXPECT_FALSE(param->takeModulatorsDirty());
    param->setPolyPressure(10); // no modulator reads it
    EXPECT_FALSE(param->takeModulatorsDirty());
    // The snapshot counter equals the change count, and reading it twice does not advance it.
    int counter = param->changeCount();
    EXPECT_EQ(param->current(gen::pan).snapshotCounter(), counter);
    EXPECT_EQ(param->current(gen::pan).snapshotCounter(), counter);

    // A default modulator reads controller 10, so changing it sets the flag, and
    // takeModulatorsDirty clears the flag as it reads it.
    param->setController(10, 0);
    EXPECT_TRUE(param->takeModulatorsDirty());
    EXPECT_FALSE(param->takeModulatorsDirty());
    EXPECT_EQ(param->currentInteger(gen::pan), 0); // not yet evaluated
    // One update advances the change count by one. Controller 10 at 0 gives the full left pan of
    // -500.
    param->updateModulators();
    EXPECT_EQ(param->changeCount(), counter + 1);
    EXPECT_EQ(param->currentInteger(gen::pan), -500);

    param->setPitchBend(1.0f);
    param->setPitchBendRange(1.0f);
    EXPECT_TRUE(param->takeModulatorsDirty());
    param->updateModulators();
    EXPECT_EQ(param->currentInteger(gen::fineTune), 99); // 12700 x 1 x 1/128 = 99.2
    // Channel pressure sets the flag, so a modulator reads it, unlike poly pressure.
    param->setChannelPressure(127);
    EXPECT_TRUE(param->takeModulatorsDirty());
}

TEST_F(VoiceParamTest, PositionsStayInsideTheSample)
{
    struct Case { std::vector<std::pair<int, int>> generators; int type; int expected; };
    // A coarse start offset of 1 lands past the 1000 frames and is held at 1000. An end offset of
    // -50 gives 950, and a loop end of 900 + 80 is held at that end. A coarse end offset of -1
    // brings the end to 0 and pulls the loop start of 100 down with it. The largest loop-start
    // offsets still stop at 1000.
    const Case cases[] = {
        {{}, gen::sampleStart, 0},
        {{}, gen::sampleEnd, 1000},
        {{}, gen::loopStart, 100},
        {{}, gen::loopEnd, 900},
        {{{gen::startAddrsOffset, -10}}, gen::sampleStart, 0},
        {{{gen::startAddrsOffset, 20}}, gen::sampleStart, 20},
        {{{gen::startAddrsCoarseOffset, 1}}, gen::sampleStart, 1000},
        {{{gen::endloopAddrsOffset, 500}}, gen::loopEnd, 1000},
        {{{gen::endAddrsOffset, -50}}, gen::sampleEnd, 950},
        {{{gen::endAddrsOffset, -50}}, gen::loopEnd, 900},
        {{{gen::endAddrsOffset, -50}, {gen::endloopAddrsOffset, 80}}, gen::loopEnd, 950},
        {{{gen::endAddrsOffset, 50}}, gen::sampleEnd, 1000}, // never past the sample
        {{{gen::endAddrsCoarseOffset, -1}}, gen::sampleEnd, 0},
        {{{gen::endAddrsCoarseOffset, -1}}, gen::loopStart, 0},
        {{{gen::startloopAddrsOffset, -200}}, gen::loopStart, 0},
        {{{gen::startloopAddrsCoarseOffset, 32767}, {gen::startloopAddrsOffset, 32767}}, gen::loopStart, 1000},
    };
    for (const Case& c : cases)
    {
        instrument.zones[0] = FakeZone{};
        for (auto [g, v] : c.generators)
            instrument.zones[0].set(g, v);
        play();
        EXPECT_EQ(param->getPosition(c.type), c.expected) << c.type << ' ' << c.generators.size();
    }
    // A loop end far beyond the 32-bit range of the header is still limited.
    sample.loopEndAt = 0xFFFFFFF0u;
    instrument.zones[0] = FakeZone{};
    play();
    EXPECT_EQ(param->getPosition(gen::loopEnd), 1000);

    // An unreadable type returns 0 and prints one line naming the type, which the test captures
    // from stderr.
    testing::internal::CaptureStderr();
    EXPECT_EQ(param->getPosition(132), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "VoiceParam: type 132 is not readable with 'getPosition'\n");
}
