#include "tests/synth/SynthFixture.h"

#include <cmath>
#include <set>
#include <vector>

#include "soundfont/SynthSoundfontFile.h"
#include "synth/Voice.h"
#include "synth/VoiceParam.h"
#include "tests/support/RealSoundfonts.h"

namespace
{
class SynthTest : public SynthFixture
{
protected:
    // Voices of the active range still playing (not finished), optionally of one key.
    int playingVoices(int key = -1)
    {
        int n = 0;
        synth->voicePool().getActiveVoices().forEach([&](Voice& v) {
            if (!v.isFinished() && (key < 0 || v.parameters().key() == key))
                ++n;
        });
        return n;
    }

    std::vector<int> activeSerials()
    {
        std::vector<int> serials;
        synth->voicePool().getActiveVoices().forEach([&](Voice& v) { serials.push_back(v.serial()); });
        return serials;
    }

    void renderFrames(int frames)
    {
        SynthOutputs out(frames);
        synth->render(out.table(), frames);
    }

    // Zero crossings per second of the main left output over frames after a settling time.
    double measuredFrequency(int frames = rate / 2)
    {
        renderFrames(rate / 10);
        SynthOutputs out(frames);
        synth->render(out.table(), frames);
        int crossings = 0;
        for (int i = 1; i < frames; ++i)
            crossings += (out.left()[std::size_t(i) - 1] < 0.0f) != (out.left()[std::size_t(i)] < 0.0f);
        return crossings * 0.5 * rate / frames;
    }
};

TEST_F(SynthTest, ANoteSoundsUntilReleasedAndThenEnds)
{
    const int slot = installSine();
    synth->playNote(slot, 0, 0, 69, 100);
    SynthOutputs out(4800);
    synth->render(out.table(), 4800);
    EXPECT_GT(peakOf(out.left(), 2400), 0.05);
    EXPECT_NEAR(measuredFrequency(), 440.0, 4.0);
    EXPECT_EQ(synth->activeVoiceCount(), 1);

    synth->stopVoices(-1, -1, 0, 69, false);
    for (int i = 0; i < 20; ++i)
        synth->render(out.table(), 4800);
    EXPECT_LT(peakOf(out.left()), 1e-6);
    synth->render(out.table(), 64);
    EXPECT_EQ(synth->activeVoiceCount(), 0);
}

// Stolen voices fade out in the pool beside the ones that replace them; the count shows the
// voices that go on sounding, which the polyphony bounds.
TEST_F(SynthTest, TheVoiceCountStaysWithinThePolyphonyThroughABurst)
{
    synth->setPolyphony(16);
    const int slot = installSine();
    int notes = 0;
    bool poolHeldMore = false;
    for (int round = 0; round < 5; ++round)
    {
        for (int i = 0; i < 8; ++i)
            synth->playNote(slot, 0, 0, 40 + notes++, 100);
        renderFrames(100);
        EXPECT_EQ(synth->activeVoiceCount(), std::min(notes, 16)) << round;
        poolHeldMore = poolHeldMore || synth->voicePool().activeVoiceCount() > 16;
    }
    EXPECT_TRUE(poolHeldMore);

    // Without a release time the voices end in the next block but leave the pool only later.
    synth->stopVoices(-1, -1, -2, -2, false);
    renderFrames(64);
    EXPECT_EQ(synth->activeVoiceCount(), 0);
    EXPECT_TRUE(synth->hasVoices());
    for (int i = 0; i < 100 && synth->hasVoices(); ++i)
        renderFrames(4800);
    EXPECT_FALSE(synth->hasVoices());
    EXPECT_EQ(synth->activeVoiceCount(), 0);
}

TEST_F(SynthTest, NotesOutsideWhatCanBePlayedStartNothing)
{
    const int slot = installSine();
    synth->playNote(slot, 5, 0, 60, 100);  // no preset with this index
    synth->playNote(7, 0, 0, 60, 100);     // empty slot
    synth->playNote(-1, 0, 0, 60, 100);    // no slot
    synth->playNote(slot, 0, 0, 128, 100); // key out of range
    synth->playNote(slot, 0, 0, -1, 100);
    synth->playNote(slot, 0, 0, 60, 128); // velocity out of range
    renderFrames(64);
    EXPECT_EQ(synth->activeVoiceCount(), 0);
}

// A preset whose zones layer: global key range 40..80 for zones without their own; the first
// preset zone plays instrument A over it, the second instrument B on keys 60..90. A zone naming
// a missing instrument or sample is skipped.
class LayeredZones : public SynthTest
{
protected:
    LayeredZones()
    {
        auto font = std::make_shared<FakeSoundfont>();
        FakeSample& sample = font->addSample(testsamples::sine(4800, 0.01, 8000.0));
        sample.loopEndAt = 4800;
        FakeInstPrst& a = font->addInstrument();
        auto zone = [](FakeInstPrst& element) -> FakeZone& { return element.zones.emplace_back().set(53, 0).set(54, 1); };
        zone(a).set(43, 0 | 63 << 8);
        zone(a).set(43, 64 | 127 << 8);
        zone(a).set(43, 60 | 60 << 8);
        zone(a).set(44, 100 | 127 << 8);
        zone(a).set(53, 99); // no such sample
        FakeInstPrst& b = font->addInstrument();
        zone(b);
        zone(b).set(44, 1 | 50 << 8);
        b.global.set(44, 0 | 127 << 8);

        FakeInstPrst& preset = font->addPreset(0, 0);
        preset.global.set(43, 40 | 80 << 8);
        preset.zones.emplace_back().set(41, 0);
        preset.zones.emplace_back().set(41, 1).set(43, 60 | 90 << 8);
        preset.zones.emplace_back().set(41, 99); // no such instrument
        slot = slots.addSoundfont(font);
    }
    int slot = -1;
};

TEST_F(LayeredZones, EveryMatchingPairOfZonesStartsOneVoice)
{
    struct Case
    {
        int key, velocity, voices;
    };
    for (Case c : {Case{30, 100, 0}, Case{60, 100, 4}, Case{60, 99, 3}, Case{64, 40, 3}, Case{63, 127, 3},
                   Case{81, 100, 1}, Case{85, 1, 2}, Case{91, 100, 0}})
    {
        SCOPED_TRACE(testing::Message() << "key " << c.key << " velocity " << c.velocity);
        synth->stopVoices(-1, -1, -2, -2, true);
        renderFrames(rate / 10);
        ASSERT_EQ(synth->activeVoiceCount(), 0);
        synth->playNote(slot, 0, 0, c.key, c.velocity);
        renderFrames(64);
        EXPECT_EQ(playingVoices(), c.voices);
        const std::vector<int> serials = activeSerials();
        EXPECT_EQ(std::set<int>(serials.begin(), serials.end()).size(), c.voices ? 1u : 0u);
    }
}

TEST(SoundfontPresetIndex, FindsTheFirstPresetOfBankAndProgram)
{
    FakeSoundfont font;
    EXPECT_EQ(font.getPresetIndex(0, 0), -1);
    font.addPreset(0, 1);
    font.addPreset(128, 0);
    font.addPreset(128, 0);
    EXPECT_EQ(font.getPresetIndex(0, 0), -1);
    EXPECT_EQ(font.getPresetIndex(0, 1), 0);
    EXPECT_EQ(font.getPresetIndex(128, 0), 1);
}

// The drum kit of TimGM6mb: closed (42) and open (46) hi-hat share exclusive class 1.
class ExclusiveClasses : public SynthTest
{
protected:
    ExclusiveClasses()
    {
        slot = slots.addSoundfont(timGm6mbSoundfont());
        drums = timGm6mbSoundfont()->getPresetIndex(128, 0);
    }
    void hit(int key, int channel = 9) { synth->playNote(slot, drums, channel, key, 100); }
    int slot = -1;
    int drums = -1;
};

TEST_F(ExclusiveClasses, TwoNotesOfOneClassCutEachOther)
{
    // Without a rival, the open hi-hat still sounds after 100 ms.
    hit(46);
    renderFrames(rate / 10);
    EXPECT_EQ(playingVoices(46), 1);
    synth->stopVoices(-1, -1, -2, -2, true);
    renderFrames(rate / 10);

    // Started in the same piece, the later note finishes the earlier one at once.
    hit(46);
    hit(42);
    renderFrames(64);
    EXPECT_EQ(playingVoices(46), 0);
    EXPECT_EQ(playingVoices(42), 1);
    renderFrames(rate / 10);

    // From an earlier piece, the playing note is stopped quickly.
    hit(46);
    renderFrames(256);
    hit(42);
    renderFrames(rate / 10);
    EXPECT_EQ(playingVoices(46), 0);
}

TEST_F(ExclusiveClasses, SameKeyOtherChannelOrOtherClassAreLeftAlone)
{
    hit(46);
    hit(46);     // same key in one piece: both play
    hit(42, 10); // same class on another channel
    hit(71);     // class 2
    renderFrames(64);
    EXPECT_EQ(playingVoices(46), 2);
    EXPECT_EQ(playingVoices(42), 1);
    EXPECT_EQ(playingVoices(71), 1);

    // A new note of the class stops older ones even on the same key.
    hit(46);
    renderFrames(rate / 10);
    EXPECT_EQ(playingVoices(46), 1);
}

TEST_F(SynthTest, ASwitchedAwaySoundfontPlaysOnUntilItsVoicesEndThenItsSlotIsFreed)
{
    std::shared_ptr<FakeSoundfont> font;
    const int slot = installSine(&font);
    std::weak_ptr<FakeSoundfont> watch = font;
    font->instruments[0].zones[0].set(38, 1200); // a two-second release
    font.reset();
    synth->playNote(slot, 0, 0, 69, 100);
    renderFrames(rate / 10);

    slots.requestRelease(slot);
    synth->stopVoices(-1, -1, -2, -2, false);
    synth->playNote(slot, 0, 0, 72, 100); // the slot hands out nothing any more
    SynthOutputs out(rate / 10);
    for (int block = 0; block < 5; ++block)
    {
        synth->render(out.table(), rate / 10);
        slots.updateReleases(*synth);
        EXPECT_EQ(slots.state(slot), SynthSoundfontSet::releaseRequested);
    }
    EXPECT_GT(peakOf(out.left()), 0.01); // the old voice is still releasing
    EXPECT_EQ(playingVoices(72), 0);
    EXPECT_EQ(slots.freeReleased(), 0);

    for (int i = 0; i < 100 && slots.state(slot) == SynthSoundfontSet::releaseRequested; ++i)
    {
        synth->render(out.table(), rate / 10);
        slots.updateReleases(*synth);
    }
    EXPECT_EQ(slots.state(slot), SynthSoundfontSet::releasable);
    EXPECT_FALSE(watch.expired());
    EXPECT_EQ(slots.freeReleased(), 1);
    EXPECT_TRUE(watch.expired());
    EXPECT_EQ(slots.state(slot), SynthSoundfontSet::freeSlot);
}

TEST_F(SynthTest, FreedSlotsAreReusedLowestFirst)
{
    for (int i = 0; i < 3; ++i)
        installSine();
    slots.requestRelease(0);
    slots.requestRelease(2);
    slots.updateReleases(*synth);
    EXPECT_EQ(slots.freeReleased(), 2);
    EXPECT_EQ(installSine(), 0);
    EXPECT_EQ(installSine(), 2);
    EXPECT_EQ(installSine(), 3);
}

TEST_F(SynthTest, GainChangesReachPlayingVoicesAtOnce)
{
    const int slot = installSine();
    synth->playNote(slot, 0, 0, 69, 100);
    SynthOutputs out(rate / 10);
    synth->render(out.table(), rate / 10);
    const double before = peakOf(out.left());
    SynthParameters p;
    p.gain = -6.0;
    synth->setParameters(p);
    synth->render(out.table(), rate / 10);
    EXPECT_NEAR(peakOf(out.left(), 128) / before, std::pow(10.0, -6.0 / 20.0), 0.01);
    // A new voice starts at the current gain.
    synth->playNote(slot, 0, 1, 69, 100);
    synth->stopVoices(-1, -1, 0, -2, true);
    renderFrames(rate / 10);
    synth->render(out.table(), rate / 10);
    EXPECT_NEAR(peakOf(out.left()) / before, std::pow(10.0, -6.0 / 20.0), 0.01);
}

TEST_F(SynthTest, AllSoundOffStopsAtOnceAndAllNotesOffReleasesOnlyTheirChannel)
{
    std::shared_ptr<FakeSoundfont> font;
    const int slot = installSine(&font);
    font->instruments[0].zones[0].set(38, 1200); // a two-second release
    for (int channel : {2, 3, 4})
        synth->playNote(slot, 0, channel, 69, 100);
    renderFrames(64);

    synth->setController(3, 120, 0);
    renderFrames(rate / 10); // the quick release takes 40 ms
    EXPECT_EQ(playingVoices(), 2);

    synth->setController(4, 123, 0);
    renderFrames(rate / 10);
    EXPECT_EQ(playingVoices(), 2); // still in its long release
    int released = 0;
    synth->voicePool().getActiveVoices().forEach([&](Voice& v) {
        if (!v.isFinished())
            released += v.isReleased() ? v.parameters().channel() : 0;
    });
    EXPECT_EQ(released, 4); // channel 4 alone is releasing
}

TEST_F(SynthTest, PitchBendRangeFollowsRpnZeroOnly)
{
    const int slot = installSine();
    synth->playNote(slot, 0, 0, 69, 100);
    synth->setPitchBend(0, 0.5f);
    const double bentByDefault = measuredFrequency(); // range 2 from the MIDI state
    EXPECT_NEAR(bentByDefault, 440.0 * std::pow(2.0, 1.0 / 12.0), 5.0);

    synth->setMidiParameter(0, 0, 12 * 128 + 50, false, int(MidiParameterKind::dataMsbLsb)); // NRPN
    synth->setMidiParameter(0, 0, 12 * 128 + 50, true, int(MidiParameterKind::dataMsb));
    synth->setMidiParameter(0, 1, 12 * 128 + 50, true, int(MidiParameterKind::dataMsbLsb));
    EXPECT_NEAR(measuredFrequency(), bentByDefault, 2.0);

    synth->setMidiParameter(0, 0, 12 * 128 + 50, true, int(MidiParameterKind::dataMsbLsb));
    EXPECT_NEAR(measuredFrequency(), 440.0 * std::pow(2.0, 6.25 / 12.0), 6.0);
}

TEST_F(SynthTest, WithoutMidiValuesEveryControllerReadsZero)
{
    const int slot = installSine();
    synth->setMidiValues(nullptr); // volume and expression 0
    synth->playNote(slot, 0, 0, 69, 100);
    SynthOutputs out(rate / 10);
    synth->render(out.table(), rate / 10);
    EXPECT_LT(peakOf(out.left()), 1e-4);
}
} // namespace
