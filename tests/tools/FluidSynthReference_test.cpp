// A sustained note of real presets rendered here and by FluidSynth (the independent reference
// renderer, run through its command line): the pitch must agree within a few cents and the
// level within 1 dB once both sides start from the same controller values. FluidSynth's own
// output scale is taken from a plain looped sine, whose level here is known exactly.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <sndfile.h>

#include "soundfont/Sf2Reader.h"
#include "soundfont/SynthSoundfontFile.h"
#include "synth/SynthTables.h"
#include "tests/support/Sf2Writer.h"
#include "tests/support/SmfBuilder.h"
#include "tests/support/TestPaths.h"
#include "tools/render/MidiFileReader.h"
#include "tools/render/SongRenderer.h"

namespace
{
// Every render, read-back check and window position uses this one rate, so seconds convert to
// frames by multiplying by 48000.
constexpr int rate = 48000;
constexpr double windowStart = 0.5; // seconds: past the attack, before the note-off at 4 s
// Level is measured from 0.5 s to 3.5 s, frames 24000 up to 168000, and window clips that range to
// the signal's end.
constexpr double windowLength = 3.0;
// The autocorrelation in fundamental costs about window length times lag count, so pitch uses a
// shorter 0.8 s window of 38400 frames.
constexpr double pitchWindowLength = 0.8;

// Both renderers' outputs are reduced to separate left and right channels, so window and rms treat
// them alike.
struct Stereo
{
    std::vector<float> left, right;
};

// std::system returns 0 only when the shell finds a fluidsynth executable, so the test skips
// rather than fails without one.
bool haveFluidSynth()
{
    return std::system("command -v fluidsynth >/dev/null 2>&1") == 0;
}

// One note of 4 s at 120 beats per minute, with every controller the two renderers default
// differently sent explicitly, and the effect sends at zero.
std::vector<uint8_t> singleNote(int program, int key, uint8_t volume = 100, uint8_t velocity = 100)
{
    SmfTrackBuilder track;
    // Each controller is sent at tick 0, before the program change and note-on, so both renderers
    // start the note from the same values; the volume argument feeds the first one.
    for (auto [cc, value] : {std::pair{7, int(volume)}, {11, 127}, {10, 64}, {91, 0}, {93, 0}, {1, 0}})
        track.event(0, {0xB0, uint8_t(cc), uint8_t(value)});
    track.event(0, {0xC0, uint8_t(program)}).event(0, {0x90, uint8_t(key), velocity});
    // A delta of 3840 ticks at 480 per quarter note is 8 quarters, which is 4 s at the default
    // tempo of 120 per minute; the track ends 480 ticks (0.5 s) later.
    track.event(3840, {0x80, uint8_t(key), 0}).endOfTrack(480);
    // The result is a format 0 file with 480 ticks per quarter note.
    return buildSmf(0, 480, {track});
}

// Reads the file as floats through libsndfile and splits the interleaved frames; a file that
// cannot be opened gives empty channels, and the caller's size assertions then reject it.
Stereo readWav(const std::string& path)
{
    Stereo out;
    SF_INFO info = {};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (!file)
        return out;
    EXPECT_EQ(info.channels, 2);
    EXPECT_EQ(info.samplerate, rate);
    std::vector<float> frames(size_t(info.frames) * size_t(info.channels));
    sf_readf_float(file, frames.data(), info.frames);
    sf_close(file);
    for (size_t i = 0; info.channels == 2 && i + 1 < frames.size(); i += 2)
    {
        out.left.push_back(frames[i]);
        out.right.push_back(frames[i + 1]);
    }
    return out;
}

// Loads the soundfont through the project's reader, parses the MIDI bytes and renders the whole
// song with effects off, appending each block the callback delivers; a load or parse failure is
// recorded and gives empty channels.
Stereo renderHere(const std::string& soundfontPath, const std::vector<uint8_t>& midi)
{
    Stereo out;
    Sf2Reader::FileSource source(soundfontPath);
    std::string error;
    std::shared_ptr<const SynthSoundfontFile> font = SynthSoundfontFile::loadSf2(source, error);
    EXPECT_TRUE(font) << error;
    const MidiFileReadResult song = MidiFileReader::readBytes(midi.data(), midi.size());
    EXPECT_TRUE(song.ok()) << song.error;
    if (!font || !song.ok())
        return out;
    initSynthTables();
    SongRenderer::Settings settings;
    settings.rate = rate;
    settings.effects = false;
    SongRenderer renderer(font, settings);
    SongRenderer::Statistics statistics;
    renderer.render(
        song.song,
        [&out](const float* l, const float* r, int frames) {
            out.left.insert(out.left.end(), l, l + frames);
            out.right.insert(out.right.end(), r, r + frames);
            return true;
        },
        statistics);
    return out;
}

// Writes the MIDI to note.mid in the folder, runs fluidsynth to write reference.wav and reads it
// back; every call reuses these two names, overwriting the previous files.
Stereo renderByFluidSynth(const std::string& soundfontPath, const std::vector<uint8_t>& midi,
                          const std::filesystem::path& folder)
{
    const std::filesystem::path midiPath = folder / "note.mid";
    const std::filesystem::path wavPath = folder / "reference.wav";
    std::ofstream(midiPath, std::ios::binary).write(reinterpret_cast<const char*>(midi.data()),
                                                    std::streamsize(midi.size()));
    // Unity gain, float output, no effects.
    const std::string command = "fluidsynth -ni -q -g 1 -R 0 -C 0 -O float -r " + std::to_string(rate) + " -F '" +
                                wavPath.string() + "' '" + soundfontPath + "' '" + midiPath.string() +
                                "' >/dev/null 2>&1";
    // A non-zero exit status is reported together with the full command line.
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    return readWav(wavPath.string());
}

// Copies the samples from windowStart for the given length, widening them to double; a signal that
// ends before 0.5 s gives an empty vector.
std::vector<double> window(const std::vector<float>& samples, double length = windowLength)
{
    const size_t begin = size_t(windowStart * rate);
    const size_t end = std::min(samples.size(), begin + size_t(length * rate));
    if (begin >= end)
        return {};
    return {samples.begin() + std::ptrdiff_t(begin), samples.begin() + std::ptrdiff_t(end)};
}

// The fundamental by normalised autocorrelation, searched within a semitone of the expected
// frequency and refined between lags by a parabola.
double fundamental(const std::vector<double>& x, double expected)
{
    // The lags span one semitone (factor 1.06) around the expected period: for 440 Hz at 48 kHz,
    // shortest = int(48000 / 466.4) = 102 and longest = int(48000 / 415.1) + 1 = 116.
    const int shortest = int(rate / (expected * 1.06));
    const int longest = int(rate / (expected / 1.06)) + 1;
    // Every lag sums the same n products, and n leaves room for lag longest + 1, which the
    // parabola step reads; the window must therefore hold more than longest + 1 samples.
    const size_t n = x.size() - size_t(longest) - 1;
    auto correlation = [&](int lag) {
        double sum = 0.0, a = 0.0, b = 0.0;
        for (size_t i = 0; i < n; ++i)
        {
            sum += x[i] * x[i + size_t(lag)];
            a += x[i] * x[i];
            b += x[i + size_t(lag)] * x[i + size_t(lag)];
        }
        // Dividing by both segments' energies gives a coefficient in [-1, 1]; the tiny addend
        // keeps silence from dividing by zero.
        return sum / std::sqrt(a * b + 1e-30);
    };
    int best = shortest;
    // This starts below the lowest possible coefficient, so the first lag always takes the lead.
    double bestValue = -2.0;
    for (int lag = shortest; lag <= longest; ++lag)
        if (const double value = correlation(lag); value > bestValue)
        {
            bestValue = value;
            best = lag;
        }
    // A parabola through the best lag and its two neighbours has its vertex at 0.5(before - after)
    // / curvature. For example, 0.9, 1.0 and 0.96 give curvature -0.14 and a shift of 0.21 toward
    // the later lag. The shift is applied only when the curvature is negative, that is, at a real
    // peak.
    const double before = correlation(best - 1), after = correlation(best + 1);
    const double curvature = before - 2.0 * bestValue + after;
    const double shift = curvature < 0.0 ? 0.5 * (before - after) / curvature : 0.0;
    // The fractional lag becomes a frequency: lag 109 shifted by 0.1 gives 48000 / 109.1 ≈ 440.0
    // Hz.
    return rate / (best + shift);
}

// Both channels' level windows are pooled into one root mean square; when no samples fall in the
// window, the result is 0.
double rms(const Stereo& s)
{
    double sum = 0.0;
    size_t count = 0;
    for (const auto* channel : {&s.left, &s.right})
        for (double v : window(*channel))
        {
            sum += v * v;
            ++count;
        }
    return count ? std::sqrt(sum / double(count)) : 0.0;
}

// A looped sine at 3/4 of full scale on its root key, centred: 0.75 x cos(pi/4) peak per side.
std::string writeSineSoundfont(const std::filesystem::path& folder)
{
    Sf2Writer writer = Sf2Writer::minimal();
    Sf2Writer::Sample& sample = writer.samples[0];
    sample.data = Sf2Writer::sine(44100, 100.0);
    sample.loopStart = 100;
    sample.loopEnd = 44000;
    // The root key equals the key the calibration note plays, and the loop lies inside the sample
    // data, so the note sustains at its recorded pitch.
    sample.rootKey = 69;
    writer.instruments[0].bags[0].generators = {{43, 0x7F00}, {54, 1}, {53, 0}};
    // The built bytes are written as sine.sf2 in the folder, and both renderers load that path.
    const std::string bytes = writer.build();
    const std::filesystem::path path = folder / "sine.sf2";
    std::ofstream(path, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
    return path.string();
}

// Converts an amplitude ratio to decibels: 2 gives about 6.02 dB, and 1 gives 0.
double decibels(double ratio)
{
    return 20.0 * std::log10(ratio);
}

TEST(FluidSynthReferenceTest, ASustainedNoteHasTheReferencePitchAndLevel)
{
    if (!haveFluidSynth())
        GTEST_SKIP() << "fluidsynth is not installed";
    const std::filesystem::path folder = testpaths::freshTempFolder("FluidSynthReference");

    const std::string sinePath = writeSineSoundfont(folder);
    const std::vector<uint8_t> sineNote = singleNote(0, 69, 127, 127); // no attenuation at all
    const Stereo sineHere = renderHere(sinePath, sineNote);
    // The peak per side is 0.75 x sqrt(0.5) ≈ 0.530, and a sine's rms is its peak times sqrt(0.5),
    // which gives 0.375. Checking this first confirms the local scale before that scale serves as
    // the yardstick.
    EXPECT_NEAR(rms(sineHere), 0.75 * std::sqrt(0.5) * std::sqrt(0.5), 0.002);
    // This is how many dB FluidSynth's sine sits above the local one. A reference that is 3 dB
    // quieter gives -3 here, and adding that value later cancels the offset in every case.
    const double referenceScale = decibels(rms(renderByFluidSynth(sinePath, sineNote, folder)) / rms(sineHere));
    struct Case
    {
        const char* soundfont;
        int program;
        int key;
    };
    const Case cases[] = {
        {testpaths::timGm6mb(), 19, 69},       // church organ
        {testpaths::timGm6mb(), 52, 64},       // choir
        {testpaths::fluidR3MonoSf3(), 19, 57}, // church organ, compressed samples
        {testpaths::fluidR3MonoSf3(), 52, 64}, // choir
        {testpaths::fluidR3MonoSf3(), 40, 69}, // violin
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.soundfont << " program " << c.program << " key " << c.key);
        const std::vector<uint8_t> midi = singleNote(c.program, c.key);
        const Stereo ours = renderHere(c.soundfont, midi);
        const Stereo reference = renderByFluidSynth(c.soundfont, midi, folder);
        // Each render must run more than 2000 frames past the 168000-frame window end; ASSERT
        // stops the case here, so the analysis never sees a short signal.
        ASSERT_GT(ours.left.size(), size_t((windowStart + windowLength) * rate) * 1 + 2000);
        ASSERT_GT(reference.left.size(), size_t((windowStart + windowLength) * rate) * 1 + 2000);

        // Equal temperament from key 69 at 440 Hz: key 64 gives 440 x 2^(-5/12) ≈ 329.6 Hz, and
        // key 57 gives 220 Hz.
        const double expected = 440.0 * std::pow(2.0, (c.key - 69) / 12.0);
        const double pitchOurs = fundamental(window(ours.left, pitchWindowLength), expected);
        const double pitchReference = fundamental(window(reference.left, pitchWindowLength), expected);
        // The difference in cents is 1200 log2 of the frequency ratio, and 3 cents is a ratio of
        // about 1.0017.
        EXPECT_NEAR(1200.0 * std::log2(pitchOurs / pitchReference), 0.0, 3.0)
            << pitchOurs << " Hz against " << pitchReference << " Hz";

        // The result is zero when the two renderers differ only by FluidSynth's calibrated output
        // scale.
        const double levelDifference = decibels(rms(ours) / rms(reference)) + referenceScale;
        EXPECT_NEAR(levelDifference, 0.0, 1.0) << "FluidSynth's scale " << referenceScale << " dB";
    }
}
} // namespace
