/*
 * Renders single voices through VoiceRig and compares the output with independently computed
 * values: interpolation taps, pitch from zero crossings, levels in decibels, mix gains, filter
 * response, LFO depth and rate, release behaviour and looping at the edges of the data. Each test
 * configures the rig's sample, zone and MIDI channel 0, then calls start and render. The helpers
 * here build looped sines, measure frequency and RMS, and evaluate the specified resonant low-pass
 * exactly. A randomized test feeds arbitrary headers, generators, modulators and MIDI state, and
 * requires every output sample, amplitude and mix gain to stay finite.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <random>
#include <vector>

#include "synth/FastMath.h"
#include "synth/Generators.h"
#include "synth/SynthTables.h"
#include "tests/support/SignalMeasures.h"
#include "tests/support/VoiceRig.h"

namespace
{
// Expected frequencies assume this rate, so a sample recorded at 44100 and played at its root
// steps one source sample per output frame.
constexpr double kRate = 44100.0;

// A looped sine whose loop holds exactly one period of `period` samples.
void loopedSine(VoiceRig& rig, int period, double amplitude = 30000.0)
{
    // Twelve periods of data with the loop over the fifth one, so playback enters the loop after
    // four periods and then repeats one exact cycle. Sample mode 1 turns on looping.
    rig.sample.setData(testsamples::sine(period * 12, 1.0 / period, amplitude));
    rig.sample.loopStartAt = uint32_t(period * 4);
    rig.sample.loopEndAt = uint32_t(period * 5);
    rig.zone().set(gen::sampleModes, 1);
}

// Frequency from the upward zero crossings after `skip` frames.
double measureFrequency(const std::vector<float>& x, int skip, double rate = kRate)
{
    // Measures from `skip` to the end of the buffer, leaving the start of the note out of the
    // estimate.
    return signalmeasures::frequency(x, std::size_t(skip), x.size(), rate);
}

using signalmeasures::cents;

double rms(const std::vector<float>& x, std::size_t from, std::size_t to)
{
    // RMS over frames [from, to). `to` must exceed `from`, or the mean divides by zero.
    double sum = 0.0;
    for (std::size_t i = from; i < to; ++i)
        sum += double(x[i]) * x[i];
    return std::sqrt(sum / double(to - from));
}

// Amplitude ratio to decibels, so 0.5 gives about -6.02 dB.
double dB(double ratio) { return 20.0 * std::log10(ratio); }

// The resonant low-pass the voice is specified with, evaluated exactly: a second-order
// section with a0 = 1 + alpha, alpha = sin(w0) / (2 Q), Q = 10^((qDb - 3.01) / 20).
struct LowPass
{
    // Coefficients are already divided by a0, so the recursion in run needs no division.
    double b0, b1, b2, a1, a2;
    LowPass(double cutoff, double qDb, double rate = kRate)
    {
        // w0 is capped at 0.98 pi, about 21.6 kHz at 44.1 kHz, so cutoffs near or above Nyquist
        // still give a usable section.
        double w0 = std::min(0.98 * M_PI, 2.0 * M_PI * cutoff / rate);
        // qDb = 0 gives Q = 10^(-3.01/20), about 0.707. That is the Butterworth case the last
        // filter check uses.
        double alpha = std::sin(w0) * std::pow(10.0, -(qDb - 3.01) / 20.0) / 2.0;
        double a0 = 1.0 + alpha;
        // With b0 = b2 = (1 - cos w0)/2 and b1 = 2 b0, the gain at 0 Hz is exactly 1, because
        // numerator and denominator both sum to 2(1 - cos w0)/a0.
        b0 = (1.0 - std::cos(w0)) / 2.0 / a0;
        b1 = 2.0 * b0;
        b2 = b0;
        a1 = -2.0 * std::cos(w0) / a0;
        a2 = (1.0 - alpha) / a0;
    }
    double gainAt(double frequency, double rate = kRate) const
    {
        // z stands for e^(-jw) here, so the polynomials evaluate the transfer function in z^-1 on
        // the unit circle.
        std::complex<double> z = std::polar(1.0, -2.0 * M_PI * frequency / rate);
        return std::abs((b0 + b1 * z + b2 * z * z) / (1.0 + a1 * z + a2 * z * z));
    }
    std::vector<double> run(const std::vector<double>& x) const
    {
        std::vector<double> y(x.size());
        double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
        for (std::size_t n = 0; n < x.size(); ++n)
        {
            y[n] = b0 * x[n] + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
            // The delays shift after each output, oldest first.
            x2 = x1, x1 = x[n], y2 = y1, y1 = y[n];
        }
        return y;
    }
};

// The cutoff of an untouched zone at velocity 127: the default velocity modulator takes
// 2400/128 x 127/128 cents off 13500.
double defaultCutoff() { return 8.176 * std::exp2(13481 / 1200.0); }
} // namespace

TEST(Voice, ImpulsePlaysBackAsTheKernelTapsAtTheReadPosition)
{
    VoiceRig rig;
    // A single impulse at frame 200 of 400. The expected output is the kernel row, scaled and run
    // through the model of the default filter.
    rig.sample.setData(testsamples::impulse(400, 200));
    rig.start();
    std::vector<float> out = rig.render(320);
    // At the root key with equal rates the step is exactly one sample: table 3, row 0.
    ASSERT_EQ(rig.voice->kernel(), interpolationTable(3));
    const float* row = interpolationTable(3);
    // Frame k reads the window at k + 1, so the impulse at 200 passes frames 192..199.
    std::vector<double> x(out.size(), 0.0);
    // The eight taps land in reverse on frames 199 down to 192. The product of 32767, 256 and
    // sampleScale() is the output height the test expects for the impulse.
    for (int j = 0; j < 8; ++j)
        x[199 - j] = 32767.0 * 256.0 * sampleScale() * row[j];
    std::vector<double> expected = LowPass(defaultCutoff(), 0.0).run(x);
    // The comparison starts at the second block of 64 frames.
    for (std::size_t k = 64; k < out.size(); ++k)
        ASSERT_NEAR(out[k], expected[k], 2e-3) << k;
}

TEST(Voice, PitchAtRootTransposedAndCorrected)
{
    struct Case
    {
        const char* what;
        std::vector<std::pair<int, int>> generators;
        int key;
        uint32_t sampleRate;
        int correction;
        int tuning;
        double expected;
    };
    // With a 100-sample period, the root key at equal rates plays 441 Hz.
    const double base = kRate / 100.0; // a period of 100 samples at the root
    // In "everything", key 64 against root 60 adds 400 cents, coarse -3 takes 300, and fine 7 and
    // correction -12 give 95 cents in all. Frequency then scales by 32000/44100 for the sample
    // rate and 4410/4400 for the reference value.
    const Case cases[] = {
        {"root", {}, 60, 44100, 0, 4400, base},
        {"octave up", {}, 72, 44100, 0, 4400, 2 * base},
        {"fifth down", {}, 53, 44100, 0, 4400, base * std::exp2(-7 / 12.0)},
        {"coarse tune", {{gen::coarseTune, 2}}, 60, 44100, 0, 4400, base * std::exp2(2 / 12.0)},
        {"fine tune", {{gen::fineTune, -50}}, 60, 44100, 0, 4400, base * std::exp2(-50 / 1200.0)},
        {"pitch correction", {}, 60, 44100, 30, 4400, base * std::exp2(30 / 1200.0)},
        {"scale tuning", {{gen::scaleTuning, 50}}, 72, 44100, 0, 4400, base * std::exp2(6 / 12.0)},
        {"root override", {{gen::overridingRootKey, 48}}, 60, 44100, 0, 4400, 2 * base},
        {"half sample rate", {}, 60, 22050, 0, 4400, base / 2},
        {"reference pitch", {}, 60, 44100, 0, 4320, base * 4320 / 4400},
        {"everything", {{gen::coarseTune, -3}, {gen::fineTune, 7}}, 64, 32000, -12, 4410,
         base * 32000 / 44100 * 4410 / 4400 * std::exp2((400 - 300 + 7 - 12) / 1200.0)},
    };
    for (const Case& c : cases)
    {
        VoiceRig rig;
        loopedSine(rig, 100);
        for (auto [g, v] : c.generators)
            rig.zone().set(g, v);
        rig.sample.rate = c.sampleRate;
        rig.sample.correction = c.correction;
        // All temperament offsets are zero, so only the reference value moves pitch.
        float flat[12] = {};
        rig.context.setTuning(c.tuning, flat, 0);
        rig.start(c.key);
        std::vector<float> out = rig.render(44100);
        // Each case must land within 0.05 cents after skipping the first 1024 frames of a
        // one-second render.
        EXPECT_NEAR(cents(measureFrequency(out, 1024), c.expected), 0.0, 0.05) << c.what;
    }
}

TEST(Voice, TemperamentAndPitchWheelMovePitch)
{
    struct Case { float cOffset; float bend; double cents; };
    // The offset goes into the first temperament entry only. The bend amounts are whole cents, as
    // with the 99 the VoiceParam test reads for 99.2.
    for (Case c : {Case{10.0f, 0.0f, 10.0}, Case{0.0f, 1.0f, 198.0}, Case{0.0f, -0.5f, -99.0}})
    {
        VoiceRig rig;
        loopedSine(rig, 100);
        float temperament[12] = {c.cOffset};
        rig.context.setTuning(4400, temperament, 0);
        rig.midi.channel(0).pitchBend = c.bend;
        rig.start(60);
        std::vector<float> out = rig.render(44100);
        EXPECT_NEAR(cents(measureFrequency(out, 1024), 441.0), c.cents, 0.05) << c.cOffset << ' ' << c.bend;
    }
}

TEST(Voice, KernelTableFollowsThePitchOffset)
{
    struct Case { float offsetCents; int root; uint32_t sampleRate; int table; };
    // The table index moves within a few cents of unity: +12.07 cents selects 7, +12.0 selects 6
    // and -7.94 selects 0. Doubling or halving the sample rate saturates at 7 or 0.
    const Case cases[] = {
        {0.0f, 60, 44100, 3}, {0.0f, 48, 44100, 3}, {0.0f, 80, 44100, 3},
        {12.07f, 60, 44100, 7}, {12.0f, 60, 44100, 6}, {-7.94f, 60, 44100, 0},
        {0.0f, 60, 88200, 7},                    // an octave up in playback: the steepest
        {0.0f, 60, 22050, 0},
        {0.0f, 255, 44100, 7}, {0.0f, 60, 0, 3}, // limits, and a rate of 0 feeds no logarithm
    };
    for (const Case& c : cases)
    {
        VoiceRig rig;
        loopedSine(rig, 100);
        rig.sample.root = c.root;
        rig.sample.rate = c.sampleRate;
        float temperament[12] = {c.offsetCents};
        rig.context.setTuning(4400, temperament, 0);
        rig.start(std::min(c.root, 127)); // at the (limited) root key
        // kernel() is read after one block has rendered.
        rig.render(64);
        const float* expected = interpolationTable(c.table);
        EXPECT_EQ(rig.voice->kernel(), expected) << c.offsetCents << ' ' << c.root << ' ' << c.sampleRate;
    }
}

TEST(Voice, LoopsRepeatWithTheExactPeriod)
{
    struct Case { const char* what; int loopLength; int coarseTune; uint32_t sampleRate; };
    const Case cases[] = {
        {"loop of 37", 37, 0, 44100},
        {"loop of 4 inside the window", 4, 0, 44100},
        {"loop of 3", 3, 0, 44100},
        {"loop of 7", 7, 0, 44100},
        {"1024 samples a frame on a loop of 37", 37, 120, 44100},
        {"step limited to 65536", 7, 0, 0xFFFFFFFFu},
    };
    for (const Case& c : cases)
    {
        VoiceRig rig;
        // Frames of the ramp differ from their neighbours, so a window that stopped moving would
        // show a spread near zero.
        rig.sample.setData(testsamples::ramp(64, -16000, 500));
        rig.sample.loopStartAt = 8;
        rig.sample.loopEndAt = uint32_t(8 + c.loopLength);
        rig.zone().set(gen::sampleModes, 1).set(gen::coarseTune, c.coarseTune);
        rig.sample.rate = c.sampleRate;
        rig.start();
        // With an integer step s, loopLength frames advance loopLength x s samples, a whole number
        // of loops. The output therefore repeats every loopLength frames: coarse tune 120 gives s
        // = 1024, and the huge sample rate gives a step held at 65536.
        std::vector<float> out = rig.render(4096);
        const int period = c.loopLength;
        float spread = 0.0f;
        // Only the second half is checked, well after playback has entered the loop.
        for (int n = 2048; n + period < 4096; ++n)
        {
            ASSERT_NEAR(out[n], out[n + period], 1e-4f) << c.what << " at " << n;
            spread = std::max(spread, std::fabs(out[n] - out[n + 1]));
        }
        EXPECT_GT(spread, 1e-3f) << c.what; // not a stuck window
    }
}

TEST(Voice, EndsOfDataAndDegenerateLoops)
{
    {
        // A sample whose data failed to load: silence, never the header's length.
        VoiceRig rig;
        rig.sample.headerLength = 100000;
        rig.sample.loopStartAt = 10;
        rig.sample.loopEndAt = 90000;
        rig.zone().set(gen::sampleModes, 1);
        rig.start();
        bool audible = true;
        // render reports through this flag whether anything was heard.
        rig.render(256, &audible);
        EXPECT_FALSE(audible);
        EXPECT_TRUE(rig.voice->isFinished());
    }
    {
        // Shorter than the window: zero-padded, written, finished.
        VoiceRig rig;
        rig.sample.setData({20000, 20000, 20000, 20000, 20000});
        rig.start();
        bool audible = false;
        std::vector<float> out = rig.render(128, &audible);
        EXPECT_TRUE(audible);
        EXPECT_TRUE(rig.voice->isFinished());
        // The five frames reach the first block, and every later frame must be exactly zero.
        EXPECT_NE(*std::max_element(out.begin(), out.begin() + 64), 0.0f);
        for (std::size_t i = 64; i < out.size(); ++i)
            ASSERT_EQ(out[i], 0.0f);
    }
    {
        // A header loop beyond the loaded data loops over the data there is; loop start equal
        // to loop end plays to the end; a start offset past the loop wraps into it.
        struct Case { uint32_t headerLength; uint32_t loopStart; uint32_t loopEnd; int startOffset; bool finishes; };
        // Each case runs for 20 blocks. Only the loop of equal ends at 50 plays through and
        // finishes within that time; the over-long header loop and the wrapped start keep
        // sounding.
        for (Case c : {Case{5000, 100, 4000, 0, false}, Case{1000, 50, 50, 0, true}, Case{1000, 100, 900, 2000, false}})
        {
            VoiceRig rig;
            rig.sample.setData(testsamples::sine(1000, 0.01));
            rig.sample.headerLength = c.headerLength;
            rig.sample.loopStartAt = c.loopStart;
            rig.sample.loopEndAt = c.loopEnd;
            rig.zone().set(gen::sampleModes, 1).set(gen::startAddrsOffset, c.startOffset);
            rig.start();
            rig.render(64 * 20);
            EXPECT_EQ(rig.voice->isFinished(), c.finishes) << c.headerLength << ' ' << c.loopStart;
        }
    }
}

TEST(Voice, AttenuationControllersAndVelocityInDecibels)
{
    // Steady RMS of a one-period loop after 2048 frames, for a zone attenuation, a velocity and
    // controllers 7 and 11 on channel 0.
    auto level = [](int attenuation, int velocity, int cc7, int cc11) {
        VoiceRig rig;
        loopedSine(rig, 100);
        rig.zone().set(gen::initialAttenuation, attenuation);
        rig.midi.channel(0).controllers[7] = cc7;
        rig.midi.channel(0).controllers[11] = cc11;
        rig.start(60, velocity);
        std::vector<float> out = rig.render(8192);
        return rms(out, 2048, 8192);
    };
    const double reference = level(0, 127, 127, 127);
    EXPECT_NEAR(reference, 30000.0 / 32768.0 / std::sqrt(2.0), 1e-3); // full scale through
    // Centibels taken by one default controller or velocity modulator: 960 times the concave table
    // at the reversed index, times 127/128. Multiplying by 0.1 converts to decibels.
    auto concaveCb = [](int x) { return 960.0 * synthTables.concave[127 - x] * 127.0 / 128.0; };
    struct Case { int attenuation, velocity, cc7, cc11; double dB; };
    // Several sources sum in decibels. 250 units at 0.04 dB each gives -10 dB. The -95.25 dB for
    // controller 7 at 0 equals 96 x 127/128.
    const Case cases[] = {
        {250, 127, 127, 127, -10.0}, // 0.04 dB a unit
        {1500, 127, 127, 127, -60.0}, // above the limit, not clamped
        {0, 64, 127, 127, -concaveCb(64) * 0.1},
        {0, 127, 64, 127, -concaveCb(64) * 0.1},
        {0, 127, 127, 100, -concaveCb(100) * 0.1},
        {0, 127, 0, 127, -95.25},
        {0, 90, 100, 80, -(concaveCb(90) + concaveCb(100) + concaveCb(80)) * 0.1},
    };
    for (const Case& c : cases)
        // The power-of-ten table interpolates tenths of a decade: within 0.06 dB.
        EXPECT_NEAR(dB(level(c.attenuation, c.velocity, c.cc7, c.cc11) / reference), c.dB, 0.07)
            << c.attenuation << ' ' << c.velocity << ' ' << c.cc7 << ' ' << c.cc11;
}

TEST(Voice, PanAndSendsFromGeneratorsAndController10)
{
    struct Case { int pan; int cc10; int reverb; int chorus; double left; double right; };
    // sqrt(0.5) = cos(pi/4), the equal-power centre.
    const double centre = std::sqrt(0.5);
    // Pan p maps to the angle (p + 500)/1000 x pi/2, with cos on the left and sin on the right.
    // For p = 250 that gives 0.375 pi, and -500 gives full left.
    const Case cases[] = {
        {0, 64, 0, 0, centre, centre},
        {-500, 64, 0, 0, 1.0, 0.0},
        {500, 64, 0, 0, 0.0, 1.0},
        {250, 64, 0, 0, std::cos(0.375 * M_PI), std::sin(0.375 * M_PI)},
        {0, 0, 0, 0, 1.0, 0.0}, // the pan controller's default modulator
        {0, 64, 200, 500, centre, centre},
    };
    for (const Case& c : cases)
    {
        VoiceRig rig;
        loopedSine(rig, 100);
        rig.zone().set(gen::pan, c.pan).set(gen::reverbEffectsSend, c.reverb).set(gen::chorusEffectsSend, c.chorus);
        rig.midi.channel(0).controllers[10] = c.cc10;
        rig.start();
        VoiceMixGains mix = rig.voice->computeMixGains();
        // Sends are in thousandths. Gains 0 to 3 are left and 4 to 7 right; within each side,
        // index bit 0 selects reverb (r or 1 - r) and bit 1 selects chorus (ch or 1 - ch).
        const double r = c.reverb * 0.001, ch = c.chorus * 0.001;
        EXPECT_NEAR(mix.gains[0], c.left * (1 - r) * (1 - ch), 1e-4) << c.pan << ' ' << c.cc10;
        EXPECT_NEAR(mix.gains[1], c.left * r * (1 - ch), 1e-4);
        EXPECT_NEAR(mix.gains[2], c.left * (1 - r) * ch, 1e-4);
        EXPECT_NEAR(mix.gains[3], c.left * r * ch, 1e-4);
        EXPECT_NEAR(mix.gains[4], c.right * (1 - r) * (1 - ch), 1e-4);
        EXPECT_NEAR(mix.gains[7], c.right * r * ch, 1e-4);
        // Each side's flag must match whether its pan gain is above zero.
        EXPECT_EQ(mix.leftOn, c.left > 0.0);
        EXPECT_EQ(mix.rightOn, c.right > 0.0);
    }
    VoiceRig centreRig;
    loopedSine(centreRig, 100);
    centreRig.start();
    // 20 log10(sqrt(0.5)) is -3.01 dB.
    EXPECT_NEAR(dB(centreRig.voice->computeMixGains().gains[0]), -3.01, 0.01);
}

TEST(Voice, FilterResponseAroundTheCutoff)
{
    // A cutoff of 2205 Hz (period 20 at 44.1 kHz) after the velocity modulator's 19 cents.
    const int cutoffCents = int(std::lround(1200.0 * std::log2(2205.0 / 8.176))) + 19;
    const double cutoff = 8.176 * std::exp2((cutoffCents - 19) / 1200.0);
    // Gain relative to the full-scale sine RMS, measured over 400 periods of 20 frames after 4096
    // frames of settling.
    auto gainAt = [&](int period, int qCb) {
        VoiceRig rig;
        loopedSine(rig, period);
        rig.zone().set(gen::initialFilterFc, cutoffCents).set(gen::initialFilterQ, qCb);
        rig.start();
        std::vector<float> out = rig.render(16384);
        return rms(out, 4096, 4096 + 20 * 400) / (30000.0 / 32768.0 / std::sqrt(2.0));
    };
    struct Case { int period; int qCb; };
    // Periods 20, 40, 10 and 80 put the tone at 2205, 1102.5, 4410 and about 551 Hz, around the
    // cutoff.
    for (Case c : {Case{20, 0}, Case{40, 0}, Case{10, 0}, Case{80, 0}, Case{20, 120}, Case{40, 120}, Case{100, 120}})
    {
        // The voice lowers its level by half the resonance to keep the peak in range.
        const double expected = dB(LowPass(cutoff, c.qCb * 0.1).gainAt(kRate / c.period)) - 0.5 * c.qCb * 0.1;
        EXPECT_NEAR(dB(gainAt(c.period, c.qCb)), expected, 0.1) << c.period << ' ' << c.qCb;
    }
    EXPECT_NEAR(dB(LowPass(cutoff, 0.0).gainAt(cutoff)), -3.01, 0.01); // Butterworth at Q 0
}

TEST(Voice, VibratoAndTremoloRateAndDepth)
{
    VoiceRig rig;
    loopedSine(rig, 100);
    // 8.176 Hz (0 cents) vibrato of 100 cents; tremolo 6 dB from the modulation LFO at 2x.
    rig.zone().set(gen::vibLfoToPitch, 100).set(gen::freqVibLFO, 0);
    rig.start();
    std::vector<float> out = rig.render(44100);
    std::vector<double> times, deviations;
    double previous = -1.0;
    // Each upward zero crossing is placed between its two frames by linear interpolation. The time
    // between crossings gives one period and its deviation from 441 Hz in cents.
    for (std::size_t i = 1024; i < out.size(); ++i)
    {
        if (out[i - 1] < 0.0f && out[i] >= 0.0f)
        {
            double t = double(i - 1) + out[i - 1] / double(out[i - 1] - out[i]);
            if (previous >= 0.0)
            {
                // Each deviation is stamped at the middle of its period.
                times.push_back((t + previous) / 2);
                deviations.push_back(cents(kRate / (t - previous), 441.0));
            }
            previous = t;
        }
    }
    // The peak deviations must reach the 100-cent vibLfoToPitch amount, within 6 cents.
    EXPECT_NEAR(*std::max_element(deviations.begin(), deviations.end()), 100.0, 6.0);
    EXPECT_NEAR(*std::min_element(deviations.begin(), deviations.end()), -100.0, 6.0);
    double firstUp = -1.0, lastUp = -1.0;
    int cycles = 0;
    // Upward crossings of the deviation mark LFO cycles. The conditional assignment stores only
    // the first one in firstUp, while lastUp takes every one, so the two span cycles - 1 LFO
    // periods.
    for (std::size_t i = 1; i < deviations.size(); ++i)
        if (deviations[i - 1] < 0.0 && deviations[i] >= 0.0)
        {
            (firstUp < 0.0 ? firstUp : lastUp) = times[i];
            lastUp = times[i];
            ++cycles;
        }
    ASSERT_GT(cycles, 3);
    // That many periods over that many frames gives the LFO rate, expected at 8.176 Hz for 0
    // cents.
    EXPECT_NEAR((cycles - 1) * kRate / (lastUp - firstUp), 8.176, 0.1);

    VoiceRig tremolo;
    loopedSine(tremolo, 64); // whole periods in each block
    tremolo.zone().set(gen::modLfoToVolume, 60).set(gen::freqModLFO, 0);
    tremolo.start();
    std::vector<float> t = tremolo.render(44100);
    double loudest = 0.0, quietest = 1e9;
    // From block 16 on, the RMS of each block of whole 64-frame periods follows the tremolo. A
    // swing of ±6 dB puts loudest over quietest at 12 dB.
    for (std::size_t block = 16; block < t.size() / 64; ++block)
    {
        double level = rms(t, block * 64, block * 64 + 64);
        loudest = std::max(loudest, level);
        quietest = std::min(quietest, level);
    }
    EXPECT_NEAR(dB(loudest / quietest), 12.0, 1.0);
}

TEST(Voice, ReleaseModesStopAndFade)
{
    // Renders `blocks` blocks and returns the RMS of each 64-frame block.
    auto blockLevels = [](VoiceRig& rig, int blocks) {
        std::vector<float> out = rig.render(64 * blocks);
        std::vector<double> levels;
        for (int b = 0; b < blocks; ++b)
            levels.push_back(rms(out, std::size_t(b) * 64, std::size_t(b) * 64 + 64));
        return levels;
    };
    {
        // Sample mode 2 is silent until released, then rises over 40 ms and releases.
        VoiceRig rig;
        loopedSine(rig, 64);
        // Replaces the looped data with 100 periods that play to their end.
        rig.sample.setData(testsamples::sine(64 * 100, 1.0 / 64)); // played to its end
        rig.zone().set(gen::sampleModes, 2).set(gen::releaseVolEnv, 0);
        rig.start();
        bool audible = true;
        // Ten blocks stay silent before the release, and the voice is not finished while it waits.
        std::vector<float> quiet = rig.render(64 * 10, &audible);
        EXPECT_FALSE(audible);
        EXPECT_FALSE(rig.voice->isFinished());
        rig.voice->release(false);
        std::vector<double> levels = blockLevels(rig, 40);
        // Blocks 2 to 26 must each rise, because 40 ms at 44.1 kHz is about 27.6 blocks. By block
        // 39 the level has dropped below block 28.
        for (int b = 2; b < 26; ++b)
            EXPECT_GT(levels[b + 1], levels[b]) << b;
        EXPECT_LT(levels[39], levels[28]);
    }
    {
        // Stopped at once: a 40 ms release whatever the release time.
        VoiceRig rig;
        loopedSine(rig, 100);
        rig.zone().set(gen::releaseVolEnv, 8000);
        rig.start();
        rig.render(640);
        rig.voice->release(true);
        // 40 blocks, about 58 ms, are enough to finish a stopped voice even with a long release
        // time.
        rig.render(64 * 40);
        EXPECT_TRUE(rig.voice->isFinished());
        EXPECT_TRUE(rig.voice->isReleased());
    }
    {
        // A normal release with a long release time keeps sounding; a steal fade ends in 10 ms.
        VoiceRig rig;
        loopedSine(rig, 100);
        rig.zone().set(gen::releaseVolEnv, 8000);
        rig.start();
        rig.render(640);
        rig.voice->release(false);
        rig.voice->release(true); // the first request stands until the render takes it
        EXPECT_EQ(rig.voice->pendingRelease(), 2);
        VoiceRig held;
        loopedSine(held, 100);
        held.zone().set(gen::releaseVolEnv, 8000);
        held.start();
        held.render(640);
        held.voice->release(false);
        // 40 blocks after a normal release, the long release still sounds.
        held.render(64 * 40);
        EXPECT_FALSE(held.voice->isFinished());
        // fadeOut takes over: the level falls in every block and the voice finishes within seven
        // blocks, about 10 ms.
        held.voice->fadeOut();
        std::vector<double> levels = blockLevels(held, 7);
        for (int b = 0; b < 6; ++b)
            EXPECT_LT(levels[b + 1], levels[b]) << b;
        EXPECT_TRUE(held.voice->isFinished());
        // Once finished, render returns false.
        EXPECT_FALSE(held.voice->render(std::vector<float>(64).data(), 64));
    }
}

TEST(Voice, RandomGeneratorValuesNeverGiveNonFiniteOutput)
{
    // A fixed seed makes any failing round repeat.
    std::mt19937 random(20261215);
    std::uniform_int_distribution<int> any16(-32768, 32767);
    auto pick = [&](int n) { return int(random() % unsigned(n)); };
    std::vector<float> out(64 * 12);
    for (int round = 0; round < 1500; ++round)
    {
        VoiceRig rig;
        // A quarter of rounds have no data; the rest get 0 to 299 frames.
        const int length = pick(4) == 0 ? 0 : pick(300);
        std::vector<int16_t> data(length);
        for (int16_t& s : data)
            s = int16_t(any16(random));
        rig.sample.setData(data);
        if (pick(3) == 0)
        {
            // In a third of rounds, data24 of the same length is filled with random bytes.
            rig.sample.data24.resize(length);
            for (uint8_t& s : rig.sample.data24)
                s = uint8_t(random());
        }
        if (pick(5) == 0)
            rig.sample.headerLength = uint32_t(random());
        // Loop points fall either anywhere in 32 bits or within length + 1 of the data.
        rig.sample.loopStartAt = pick(3) == 0 ? uint32_t(random()) : uint32_t(pick(length + 2));
        rig.sample.loopEndAt = pick(3) == 0 ? uint32_t(random()) : uint32_t(pick(length + 2));
        // Sample rates include 0 and arbitrary 32-bit values.
        rig.sample.rate = pick(6) == 0 ? uint32_t(random()) : uint32_t(pick(200000));
        rig.sample.root = uint32_t(pick(256));
        rig.sample.correction = pick(200) - 100;
        rig.sample.peak = float(pick(100)) / 99.0f;
        // At each of the three zone levels, about a third of the generators get 0 to 2 or any
        // 16-bit value, and up to three random modulators are added.
        for (FakeZone* zone : {&rig.zone(), &rig.presetZone(), &rig.instrument.global})
        {
            for (int g = 0; g < gen::count; ++g)
                if (pick(3) == 0)
                    zone->set(g, pick(4) == 0 ? pick(3) : any16(random));
            for (int m = pick(4); m > 0; --m)
                zone->add(SynthModulator{uint16_t(random()), uint16_t(pick(2) ? pick(64) : random()),
                                         uint16_t(random()), uint32_t(pick(3)), int16_t(any16(random)),
                                         uint16_t(pick(8))});
        }
        rig.withPreset = pick(2) == 0;
        for (int cc = 0; cc < 128; ++cc)
            rig.midi.channel(0).controllers[cc] = pick(128);
        rig.midi.channel(0).pitchBend = float(pick(16384)) / 8192.0f - 1.0f;
        rig.midi.channel(0).pitchBendRange = float(pick(25));
        rig.midi.channel(0).channelPressure = pick(128);
        float temperament[12];
        for (float& t : temperament)
            t = float(pick(201) - 100);
        // Reference values include -1, 0 and 1 besides 3000 to 5999, and the last argument ranges
        // over 0 to 11.
        rig.context.setTuning(pick(8) == 0 ? pick(3) - 1 : 3000 + pick(3000), temperament, pick(12));
        // Output rates include 0, 1 and 2.
        rig.outputRate = pick(8) == 0 ? unsigned(pick(3)) : unsigned(8000 + pick(184001));
        // Velocity runs from 1 to 128, one past the MIDI range.
        rig.start(pick(128), pick(128) + 1);
        rig.voice->setGain(float(pick(40) - 20));
        // Four pieces of 1 to 12 blocks each: a bend change in the second, a release in the third
        // and a possible fade in the fourth.
        for (int piece = 0; piece < 4; ++piece)
        {
            if (piece == 2)
                rig.voice->release(pick(2) == 0);
            if (piece == 3 && pick(2) == 0)
                rig.voice->fadeOut();
            if (piece == 1)
                rig.param->setPitchBend(float(pick(3)) - 1.0f);
            // Clearing before each piece means frames this render did not write are checked as
            // zeros.
            std::fill(out.begin(), out.end(), 0.0f);
            bool audible = rig.voice->render(out.data(), 64 * (1 + pick(12)));
            (void)audible;
            for (float x : out)
                ASSERT_TRUE(std::isfinite(x)) << "round " << round;
            ASSERT_TRUE(std::isfinite(rig.voice->currentAmplitude())) << "round " << round;
        }
        VoiceMixGains mix = rig.voice->computeMixGains();
        for (float g : mix.gains)
            ASSERT_TRUE(std::isfinite(g)) << "round " << round;
    }
}
