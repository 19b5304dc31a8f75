/*
 * Writes 16-bit sine WAV files into a per-test temporary folder, imports SFZ text that points at
 * them, and plays one held note through the fixture's synthesiser. Each rendered signal is
 * compared against a plain fake-soundfont zone that plays the same sine at 0 dB. SetUp must run
 * first so that the files exist. playSfz loads the text and hands the model to play, which adds
 * the font to a slot, renders, stops and drains the voices, and releases the slot. The tests then
 * read pitch, level and loop seams through levelDb, centsFrom and kinks over fixed frame windows.
 */
#include "tests/synth/SynthFixture.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "soundfont/SynthSoundfontFile.h"
#include "tests/support/SampleFileWriter.h"
#include "tests/support/SignalMeasures.h"
#include "tests/support/StereoSignal.h"
#include "tests/support/TestPaths.h"
#include "tests/support/TextFiles.h"

// Imported SFZ instruments played through the synthesiser: the pitch and the level the
// opcodes ask for, and loops that keep a held note sounding.
namespace
{
constexpr int kSampleRate = 44100;
constexpr int kPeriod = 100; // frames of one cycle: 441 Hz
// 441.0 Hz is the pitch each file sounds at its root key; every expected frequency in the cases is
// scaled from it.
constexpr double kSampleHz = double(kSampleRate) / kPeriod;
// Kept well under the int16 limit of 32767, so rounding a sine value can never overflow the
// int16_t cast.
constexpr double kAmplitude = 16000.0;

// A sine: its loops wrap around where it is steepest, so a loop a frame off leaves a kink.
std::vector<int16_t> sineFrames(int frames, int period = kPeriod)
{
    std::vector<int16_t> out(std::size_t(frames), 0);
    // A period of 100 starts a fresh cycle on every multiple of 100 frames, so 4400 frames are
    // exactly 44 cycles and a loop over all of them wraps onto a zero crossing.
    for (int i = 0; i < frames; ++i)
        out[std::size_t(i)] = int16_t(std::lround(kAmplitude * std::sin(2.0 * std::numbers::pi * i / period)));
    return out;
}

// Relies on the synth, slots and rate that SynthFixture provides; every test gets its own folder
// of sample files, named after the test.
class SfzPlaybackTest : public SynthFixture
{
protected:
    // Half a second at the fixture's rate; every play call renders this many frames.
    static constexpr int renderFrames = rate / 2;
    // After the attack, well before the end of the short sample.
    static constexpr std::size_t windowBegin = rate / 20;
    // Level and pitch are read over this span unless a test picks another.
    static constexpr std::size_t windowEnd = rate * 3 / 10;

    void SetUp() override
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The folder name includes the test name, so tests never read each other's files.
        folder = testpaths::freshTempFolder(std::string("SfzPlayback-") + info->name());
        // One second of sine with no instrument chunk, so the root key has to come from the
        // opcodes.
        writeSine("sine.wav", kSampleRate, {});
        // A file whose instrument chunk gives the root key 57 and no loop.
        writeSine("root57.wav", kSampleRate, {57, {}});
        // 44 whole cycles, once without and once with a loop declared by the file.
        writeSine("short.wav", 44 * kPeriod, {});
        // The declared loop covers all 4400 frames with root key 60; an SFZ with no loop opcodes
        // must use this loop to keep sounding.
        writeSine("short-looped.wav", 44 * kPeriod, {60, {{0, 44 * kPeriod}}});
        writeStereoPair("pair.wav");
    }

    struct Chunk
    {
        // The -1 is checked in writeSine before any instrument chunk is written.
        int baseNote = -1; // -1: no instrument chunk
        std::vector<SampleFileLoop> loops;
    };

    void writeSine(const std::string& name, int frames, const Chunk& chunk)
    {
        std::vector<int32_t> ints;
        // The writer takes 32-bit integers, so each 16-bit frame goes through leftJustified16
        // first.
        for (int16_t s : sineFrames(frames))
            ints.push_back(leftJustified16(s));
        SampleFileWriter writer(SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, kSampleRate);
        writer.intFrames(std::move(ints));
        // Only files given a base note get an instrument chunk, so sine.wav and short.wav carry
        // neither a root key nor a loop.
        if (chunk.baseNote >= 0)
            writer.instrument(chunk.baseNote, 0, chunk.loops);
        // ASSERT_TRUE returns only from this helper, so SetUp goes on writing the other files; the
        // fatal failure still keeps the test body from running.
        ASSERT_TRUE(writer.writeFile(folder / name)) << name;
    }

    // Left the 441 Hz sine, right one an octave higher, so each channel can be told apart.
    void writeStereoPair(const std::string& name)
    {
        const std::vector<int16_t> left = sineFrames(kSampleRate);
        // A period of 50 frames gives 882 Hz; 44100 frames are whole cycles of both periods, so a
        // loop to the last frame wraps cleanly on each side.
        const std::vector<int16_t> right = sineFrames(kSampleRate, kPeriod / 2);
        std::vector<int32_t> ints;
        // Frames are interleaved, left then right, to match the two-channel writer.
        for (std::size_t i = 0; i < left.size(); ++i)
        {
            ints.push_back(leftJustified16(left[i]));
            ints.push_back(leftJustified16(right[i]));
        }
        // The chained calls rely on intFrames returning the writer itself.
        ASSERT_TRUE(SampleFileWriter(SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, kSampleRate)
                        .intFrames(std::move(ints))
                        .writeFile(folder / name));
    }

    // Imports the text as an SFZ file, plays one note held over the whole render.
    StereoSignal playSfz(const std::string& text, int key, int velocity = 127)
    {
        // Every call writes to the same instrument.sfz path in this test's folder.
        const auto path = testfiles::writeTextFile(folder / "instrument.sfz", text);
        std::string error;
        std::shared_ptr<SynthSoundfontFile> model = SynthSoundfontFile::loadFromFile(path, error, 1);
        EXPECT_TRUE(model) << error;
        // On a failed load the EXPECT has already recorded the error; the test goes on measuring a
        // renderFrames-long signal so that it fails its checks rather than stopping.
        if (!model)
            return StereoSignal(renderFrames);
        // Plays the first preset the import produced.
        return play(model, model->presetAt(0)->index(), key, velocity);
    }

    StereoSignal play(std::shared_ptr<const ISynthSoundfont> font, int preset, int key, int velocity)
    {
        // The same stopVoices call as after the render, made before the font is added so no
        // earlier voice sounds in this render.
        synth->stopVoices(-1, -1, -2, -2, true);
        const int slot = slots.addSoundfont(std::move(font));
        synth->playNote(slot, preset, 0, key, velocity);
        SynthOutputs out(renderFrames);
        synth->render(out.table(), renderFrames);
        synth->stopVoices(-1, -1, -2, -2, true);
        SynthOutputs drain(64); // voices stopped at once end within the next block
        synth->render(drain.table(), 64);
        // The slot is released after the drain block, in which the stopped voices end, by request,
        // update against the synth and free in that order.
        slots.requestRelease(slot);
        slots.updateReleases(*synth);
        slots.freeReleased();
        // Only the main render is returned; the drain block is thrown away.
        StereoSignal signal;
        signal.left = out.left();
        signal.right = out.right();
        return signal;
    }

    // The same sine as a plain SF2-style zone with nothing but the loop: the level of 0 dB,
    // each output carrying the centre's share.
    StereoSignal playReference(int velocity = 127)
    {
        auto font = std::make_shared<FakeSoundfont>();
        FakeSample& sample = font->addSample(sineFrames(kSampleRate));
        sample.rate = kSampleRate;
        // Root 69 with key 69 plays the sine unchanged at 441 Hz, the pitch the SFZ cases compare
        // against.
        sample.root = 69;
        sample.loopStartAt = 0;
        // The loop spans the whole one-second sample, matching loop_start=0 loop_end=44099 in the
        // SFZ text.
        sample.loopEndAt = kSampleRate;
        FakeInstPrst& instrument = font->addInstrument();
        instrument.zones.emplace_back().set(53, 0).set(54, 1);
        font->addPreset(0, 0).zones.emplace_back().set(41, instrument.elementIndex);
        return play(font, 0, 69, velocity);
    }

    static double levelDb(const std::vector<float>& channel, std::size_t begin, std::size_t end)
    {
        // Mean power in dB, floored at 1e-30, so silence reads as -300 dB rather than minus
        // infinity and still compares below -90.
        return 10.0 * std::log10(std::max(energy(channel, begin, end) / double(end - begin), 1e-30));
    }

    // How far the pitch of frames [begin, end) lies from hz, in cents.
    static double centsFrom(const std::vector<float>& x, std::size_t begin, std::size_t end, double hz)
    {
        // Negative or positive by the sign signalmeasures::cents gives; the tests only check how
        // far it lies from 0.
        return signalmeasures::cents(signalmeasures::frequency(x, begin, end, rate), hz);
    }

    // The largest second difference of frames [begin, end) against the largest one of a pure
    // sine of that frequency: a skipped, repeated or wrong frame stands far out.
    static double kinks(const std::vector<float>& x, std::size_t begin, std::size_t end, double hz)
    {
        // Peak and bend are both taken over frames begin+1 to end-2, where the second difference
        // is defined.
        double peak = 0.0, bend = 0.0;
        for (std::size_t i = begin + 1; i + 1 < end; ++i)
        {
            peak = std::max(peak, double(std::abs(x[i])));
            bend = std::max(bend, double(std::abs(x[i + 1] - 2.0f * x[i] + x[i - 1])));
        }
        // A pure sine of peak P has a largest second difference of P times step squared, so the
        // ratio is about 1. At 441 Hz and 44100 frames, step = 2 sin(pi/100), about 0.0628, and
        // step squared is about 0.00395.
        const double step = 2.0 * std::sin(std::numbers::pi * hz / rate);
        return bend / (peak * step * step);
    }

    std::filesystem::path folder;
};

// A looped region over the whole 441 Hz sine.
const std::string looped = "sample=sine.wav loop_mode=loop_continuous loop_start=0 loop_end=44099 ";

TEST_F(SfzPlaybackTest, NotesPlayAtThePitchAndLevelTheOpcodesGive)
{
    const double reference = levelDb(playReference().left, windowBegin, windowEnd);
    // With a silent reference every difference below would be meaningless.
    ASSERT_GT(reference, -40.0);
    // Velocity 40 on the plain zone gives the default curve's drop, which is the level expected
    // from amp_veltrack=100.
    const double defaultVelocity40 = levelDb(playReference(40).left, windowBegin, windowEnd) - reference;
    // At least 3 dB, so the amp_veltrack cases are told apart from the cases where velocity does
    // nothing.
    ASSERT_LT(defaultVelocity40, -3.0);

    // Worked values: a fifth is 441 * 2^(7/12), about 660.7 Hz. root57.wav played at key 69 is 12
    // semitones up, 882 Hz. keytrack 50 over 12 keys gives 6 semitones, 441 * sqrt 2, about 623.7
    // Hz. Key 69 sounds the volume=3 region while the loudest is at 9, so 3 - 9 = -6 dB.
    const struct
    {
        const char* name;
        std::string text;
        int key, velocity;
        double hz, dB; // dB against the plain zone
    } cases[] = {
        {"pitch_keycenter is the sample's pitch", "<region> " + looped + "pitch_keycenter=69", 69, 127, kSampleHz, 0.0},
        {"a sample named in another letter case", "<region> " + looped + "sample=Sine.WAV pitch_keycenter=69", 69, 127,
         kSampleHz, 0.0},
        {"a fifth above the centre", "<region> " + looped + "pitch_keycenter=69", 76, 127,
         kSampleHz * std::pow(2.0, 7.0 / 12.0), 0.0},
        {"key is the root as well", "<region> " + looped + "key=64", 64, 127, kSampleHz, 0.0},
        {"the file's base note without pitch_keycenter",
         "<region> sample=root57.wav loop_mode=loop_continuous loop_start=0 loop_end=44099", 69, 127,
         kSampleHz * 2.0, 0.0},
        {"tune in cents", "<region> " + looped + "pitch_keycenter=69 tune=37", 69, 127,
         kSampleHz * std::pow(2.0, 37.0 / 1200.0), 0.0},
        {"transpose in semitones", "<region> " + looped + "pitch_keycenter=69 transpose=-12", 69, 127,
         kSampleHz / 2.0, 0.0},
        {"group tune with region transpose", "<group> tune=-25 <region> " + looped + "pitch_keycenter=69 transpose=5",
         69, 127, kSampleHz * std::pow(2.0, (500.0 - 25.0) / 1200.0), 0.0},
        {"pitch_keytrack halves the steps", "<region> " + looped + "pitch_keycenter=69 pitch_keytrack=50", 81, 127,
         kSampleHz * std::sqrt(2.0), 0.0},
        {"volume in dB", "<region> " + looped + "pitch_keycenter=69 volume=-6", 69, 127, kSampleHz, -6.0},
        {"a group's volume for a region without one", "<group> volume=-4.5 <region> " + looped + "pitch_keycenter=69",
         69, 127, kSampleHz, -4.5},
        {"a region's volume replaces the group's",
         "<group> volume=-4.5 <region> " + looped + "pitch_keycenter=69 volume=-10", 69, 127, kSampleHz, -10.0},
        {"a lone boost is lowered to 0 dB", "<region> " + looped + "pitch_keycenter=69 volume=6", 69, 127,
         kSampleHz, 0.0},
        {"the loudest region sets 0 dB",
         "<group> " + looped + "pitch_keycenter=69 <region> hikey=64 volume=9 <region> lokey=65 volume=3", 69, 127,
         kSampleHz, -6.0},
        {"velocity does not change the level without amp_veltrack", "<region> " + looped + "pitch_keycenter=69", 69, 40,
         kSampleHz, 0.0},
        {"amp_veltrack=100 follows the default velocity curve",
         "<region> " + looped + "pitch_keycenter=69 amp_veltrack=100", 69, 40, kSampleHz, defaultVelocity40},
        {"amp_veltrack=100 on the group", "<group> amp_veltrack=100 <region> " + looped + "pitch_keycenter=69", 69, 40,
         kSampleHz, defaultVelocity40},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const StereoSignal out = playSfz(c.text, c.key, c.velocity);
        EXPECT_NEAR(centsFrom(out.left, windowBegin, windowEnd, c.hz), 0.0, 2.0);
        // The level must be within 0.5 dB of the expected offset from the reference.
        EXPECT_NEAR(levelDb(out.left, windowBegin, windowEnd) - reference, c.dB, 0.5);
    }
}

TEST_F(SfzPlaybackTest, LoopedRegionsKeepSoundingWhileHeld)
{
    const double reference = levelDb(playReference().left, windowBegin, windowEnd);
    // The short sample ends after 0.1 s; this window lies well past that.
    constexpr std::size_t lateBegin = rate / 5;
    // The late window runs from 0.2 s to the end of the render, long after the 4400-frame sample
    // has ended.
    constexpr std::size_t lateEnd = renderFrames;

    const struct
    {
        const char* name;
        std::string text;
        bool sounds;
    } cases[] = {
        {"no loop ends with the sample", "sample=short.wav", false},
        {"loop_continuous", "sample=short.wav loop_mode=loop_continuous loop_start=0 loop_end=4399", true},
        {"loop_sustain", "sample=short.wav loop_mode=loop_sustain loop_start=0 loop_end=4399", true},
        {"the file's own loop", "sample=short-looped.wav", true},
        {"a loop inside the sample", "sample=short.wav loop_mode=loop_continuous loop_start=1000 loop_end=2999", true},
        {"one_shot ignores the file's loop", "sample=short-looped.wav loop_mode=one_shot", false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const StereoSignal out = playSfz("<region> pitch_keycenter=69 " + c.text, 69);
        const double late = levelDb(out.left, lateBegin, lateEnd) - reference;
        if (!c.sounds)
        {
            // rate / 12 ends the window before the short sample's 4400 frames run out.
            EXPECT_NEAR(levelDb(out.left, windowBegin, rate / 12) - reference, 0.0, 0.5) << "while the sample lasts";
            EXPECT_LT(late, -90.0);
            continue;
        }
        EXPECT_NEAR(late, 0.0, 0.5);
        // The loop must keep the pitch as well as the level.
        EXPECT_NEAR(centsFrom(out.left, lateBegin, lateEnd, kSampleHz), 0.0, 2.0);
        // Seamless where the loop wraps around.
        EXPECT_LT(kinks(out.left, windowBegin, lateEnd, kSampleHz), 3.0); // a frame off gives about 15
    }
}
TEST_F(SfzPlaybackTest, StereoSamplesPlaceTheirChannels)
{
    const double reference = levelDb(playReference().left, windowBegin, windowEnd);
    // levelDb never gives less than -300, so this sentinel matches no measured level and only
    // marks a side that must be silent.
    constexpr double silent = -1000.0;
    // One side alone at full gain, against the share of the centre.
    const double full = 10.0 * std::log10(2.0);
    // The angle that pan=50 gives in the cases below. Worked: cos is about 0.383, giving -8.3 +
    // 3.0, about -5.3 dB on the left; sin is about 0.924, giving -0.7 + 3.0, about +2.3 dB on the
    // right.
    const double panned50 = 3.0 * std::numbers::pi / 8.0;

    struct Side
    {
        double hz; // 0: both channels mixed
        double dB;
    };
    const struct
    {
        const char* name;
        std::string opcodes;
        Side left, right;
    } cases[] = {
        {"each channel on its own side", "", {kSampleHz, 0.0}, {2.0 * kSampleHz, 0.0}},
        {"width=-100 swaps the sides", "width=-100", {2.0 * kSampleHz, 0.0}, {kSampleHz, 0.0}},
        {"width=0 mixes both in the middle", "width=0", {0.0, 0.0}, {0.0, 0.0}},
        {"pan=50 leans right", "pan=50", {kSampleHz, 20.0 * std::log10(std::cos(panned50)) + full},
         {2.0 * kSampleHz, 20.0 * std::log10(std::sin(panned50)) + full}},
        {"pan=-100 keeps the left channel alone", "pan=-100", {kSampleHz, full}, {0.0, silent}},
        {"pan=100 keeps the right channel alone", "pan=100", {0.0, silent}, {2.0 * kSampleHz, full}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const StereoSignal out = playSfz("<region> sample=pair.wav loop_mode=loop_continuous loop_start=0 "
                                         "loop_end=44099 pitch_keycenter=69 " + c.opcodes, 69);
        for (const auto& [channel, side] : {std::pair{&out.left, c.left}, std::pair{&out.right, c.right}})
        {
            SCOPED_TRACE(channel == &out.left ? "left" : "right");
            const double level = levelDb(*channel, windowBegin, windowEnd) - reference;
            // The exact compare is safe because the silent sentinel is only ever copied, never
            // computed.
            if (side.dB == silent)
            {
                EXPECT_LT(level, -90.0);
                continue;
            }
            EXPECT_NEAR(level, side.dB, 0.5);
            // A side with hz 0 carries both channels mixed, so it has no single pitch to check.
            if (side.hz > 0.0)
                EXPECT_NEAR(centsFrom(*channel, windowBegin, windowEnd, side.hz), 0.0, 2.0);
        }
    }
}
} // namespace
