/*
 * Renders sine notes into output tables with different sets of outputs connected, and checks where
 * each signal lands, that every output is clipped, and that rendering in pieces changes no sample.
 * installSineWithSends builds a one-preset font whose instrument zone gets two extra values.
 * soundingOutputs sorts each output into sounding or exactly silent, and treats an empty vector as
 * an unconnected output. Tests that change the buffer layout build a new synthesiser each time, so
 * nothing from an earlier case carries over.
 */
#include "tests/synth/SynthFixture.h"

#include <set>
#include <vector>

#include "soundfont/SynthSoundfontFile.h"
#include "tests/support/RealSoundfonts.h"

namespace
{
class SynthRenderTest : public SynthFixture
{
protected:
    // A sine note whose zone sends the given shares (0.1 %) to reverb and chorus.
    int installSineWithSends(int reverbSend, int chorusSend, int16_t amplitude = 16000)
    {
        auto font = std::make_shared<FakeSoundfont>();
        addSinePreset(*font, 0, 0);
        // A fresh font holds only this sample, so index 0 is the sample that addSinePreset just
        // added; it is replaced to set the amplitude.
        font->samples[0].setData(testsamples::sine(4800, 0.01, amplitude));
        // The two values go on the instrument's single zone, the one that addSinePreset created.
        font->instruments[0].zones[0].set(16, reverbSend).set(15, chorusSend);
        return slots.addSoundfont(font);
    }

    // Indices of the connected outputs that carry sound (peak above 1e-3); every other
    // connected output must be exactly silent.
    std::set<int> soundingOutputs(const SynthOutputs& out)
    {
        std::set<int> sounding;
        for (int i = 0; i < Synth::outputCount; ++i)
        {
            const std::vector<float>& o = out.output(i);
            const double peak = peakOf(o);
            // Unconnected outputs are empty and have a peak of 0, so they never enter the set.
            if (peak > 1e-3)
                sounding.insert(i);
            else if (!o.empty())
                EXPECT_EQ(peak, 0.0) << "output " << i;
        }
        return sounding;
    }
};

TEST_F(SynthRenderTest, EachOutputOfTheTableCarriesItsPart)
{
    struct Case
    {
        const char* name;
        bool channelPairs, channelBuffers, effectsPair;
        int reverbSend, chorusSend;
        std::set<int> sounding;
    };
    // Index 0 and 1 are main, 34 and 35 the effects pair. Channel 5's pair at 7 and 23 matches
    // left at 2 + channel and right at 18 + channel, as the clipping test's 2 + 2 and 18 + 2 also
    // assume. Without an effects pair, sends fold into main; without channel buffers, connected
    // channel pairs stay unused.
    const Case cases[] = {
        {"main only", false, false, false, 0, 0, {0, 1}},
        {"channel 5 on its own pair", true, true, false, 0, 0, {7, 23}},
        {"channel pairs given, buffers never asked for", true, false, false, 0, 0, {0, 1}},
        {"dry voice, effects pair silent", false, false, true, 0, 0, {0, 1}},
        {"reverb send only to the effects pair", false, false, true, 1000, 0, {34, 35}},
        {"chorus send only to the effects pair", false, false, true, 0, 1000, {34, 35}},
        {"sends reach main without an effects pair", false, false, false, 1000, 0, {0, 1}},
        {"channel pair and effects pair", true, true, true, 500, 0, {7, 23, 34, 35}},
        {"channel pair, effects into main", true, true, false, 0, 500, {0, 1, 7, 23}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Freeing slot 0 before each case lets the new font reuse index 0, since freed slots are
        // reused lowest first. On the first pass the slot is free and the release request does
        // nothing.
        slots.requestRelease(0);
        slots.updateReleases(*synth);
        slots.freeReleased();
        const int slot = installSineWithSends(c.reverbSend, c.chorusSend);
        // A new synthesiser makes this case's buffer size and channel-buffer choice apply from the
        // start, with no voice left over.
        synth = std::make_unique<Synth>(&slots);
        synth->setSampleRate(rate);
        synth->setCpuLimitEnabled(false);
        synth->setMidiValues(&midi);
        synth->setBufferSize(1024, c.channelBuffers);
        // Preset 0 on channel 5, key 69, velocity 100.
        synth->playNote(slot, 0, 5, 69, 100);
        SynthOutputs out(2048, c.channelPairs, c.effectsPair);
        out.fill(0.5f); // what is not written stays visible
        synth->render(out.table(), 2048);
        EXPECT_EQ(soundingOutputs(out), c.sounding);
    }
}

TEST_F(SynthRenderTest, EveryOutputIsClippedToPlusMinusOne)
{
    for (bool effectsPair : {false, true})
    {
        SCOPED_TRACE(effectsPair ? "with effects pair" : "effects into main");
        // Clears voices left over from the previous pass.
        synth->stopVoices(-1, -1, -2, -2, true);
        synth->setBufferSize(1024, true);
        const int slot = installSineWithSends(300, 300, 32000);
        SynthParameters p;
        // A +30 dB gain (the gain test reads gain as 10^(gain/20)) plus full effect levels push
        // every output far beyond ±1.
        p.gain = 30.0;
        p.reverbLevel = 100;
        p.chorusLevel = 100;
        synth->setParameters(p);
        synth->playNote(slot, 0, 2, 69, 127);
        synth->playNote(slot, 0, 3, 69, 127); // main alone, without channel pair: louder than one
        SynthOutputs out(4800, true, effectsPair);
        auto table = out.at(0);
        // Nulling channel 3's pair sends its voice to main, so main has a signal to clip while
        // channel 2 clips on its own pair.
        table[Synth::channelLeftBase + 3] = table[Synth::channelRightBase + 3] = nullptr;
        synth->render(table.data(), 4800);
        for (int i : {0, 1, 2 + 2, 18 + 2, 34, 35})
        {
            const std::vector<float>& o = out.output(i);
            // Skips unconnected outputs, and the effects indices when that pair is not connected.
            if (o.empty() || (i >= 34 && !effectsPair))
                continue;
            // Exactly 1.0 shows each output reaches the limit and is held there.
            EXPECT_EQ(peakOf(o), 1.0) << "output " << i;
        }
    }
}

// Renders frames [begin, end) of every output in pieces of at most piece frames.
void renderRange(Synth& synth, SynthOutputs& out, int begin, int end, int piece)
{
    // The last piece is cut by std::min: begin 0, end 5000 and piece 4097 render 4097 frames, then
    // 903.
    for (int at = begin; at < end; at += piece)
    {
        // out.at(at) gives a table with every output pointer advanced to frame at.
        auto table = out.at(at);
        synth.render(table.data(), std::min(piece, end - at));
    }
}

TEST_F(SynthRenderTest, RenderingInPiecesGivesTheSameSamples)
{
    const int slot = slots.addSoundfont(timGm6mbSoundfont());
    const auto& font = *timGm6mbSoundfont();
    // 13288 frames, over three buffers of 4096, so pieces of every size cross buffer boundaries.
    constexpr int total = 3 * 4096 + 1000;
    // The mid-score event frame; renderRange stops exactly here, so the events below land on the
    // same sample for every piece size.
    constexpr int change = 5000;

    // Each run builds its own synthesiser with identical settings and score, so only the piece
    // size differs.
    auto play = [&](int piece) {
        auto s = std::make_unique<Synth>(&slots);
        s->setSampleRate(rate);
        s->setCpuLimitEnabled(false);
        s->setMidiValues(&midi);
        s->setBufferSize(4096, true);
        SynthParameters p;
        p.reverbLevel = 60;
        p.reverbSize = 70;
        p.reverbWidth = 100;
        p.chorusLevel = 80;
        p.chorusDepth = 50;
        p.chorusFrequency = 30;
        s->setParameters(p);
        const int piano = font.getPresetIndex(0, 0);
        const int strings = font.getPresetIndex(0, 48);
        const int drums = font.getPresetIndex(128, 0);
        for (int key : {48, 55, 60, 64})
            s->playNote(slot, piano, 0, key, 90);
        s->playNote(slot, strings, 3, 67, 100);
        s->setController(3, 91, 100); // reverb send
        for (int key : {36, 38, 42, 46, 49})
            s->playNote(slot, drums, 9, key, 110); // short hits end and leave the ring early
        SynthOutputs out(total, true, true);
        renderRange(*s, out, 0, change, piece);
        s->stopVoices(-1, -1, 0, -2, false);
        s->setPitchBend(3, 0.3f);
        s->playNote(slot, drums, 9, 46, 100);
        renderRange(*s, out, change, total, piece);
        return out;
    };

    const SynthOutputs whole = play(total);
    // These checks make sure the comparison below is not between two silent renders.
    ASSERT_GT(peakOf(whole.output(Synth::channelLeftBase)), 0.05);
    ASSERT_GT(peakOf(whole.output(Synth::channelLeftBase + 9)), 0.05);
    ASSERT_GT(peakOf(whole.output(Synth::effectsLeft)), 0.01);
    for (int piece : {1, 63, 100, 4097})
    {
        SCOPED_TRACE(piece);
        const SynthOutputs pieces = play(piece);
        for (int i = 0; i < Synth::outputCount; ++i)
        {
            const auto& a = pieces.output(i);
            const auto& b = whole.output(i);
            // std::mismatch returns the first index where the two differ; a result equal to the
            // size means every sample matched.
            const auto firstDifference = std::mismatch(a.begin(), a.end(), b.begin(), b.end()).first - a.begin();
            EXPECT_EQ(firstDifference, std::ptrdiff_t(a.size())) << "output " << i;
        }
    }
}
} // namespace
