#pragma once

#include <memory>

#include <gtest/gtest.h>

#include "synth/MidiProcessor.h"
#include "synth/Synth.h"
#include "synth/SynthSoundfontSet.h"
#include "synth/SynthTables.h"
#include "tests/support/FakeSoundfont.h"
#include "tests/support/SynthOutputs.h"

// A synthesiser over a slot table, with the CPU-load limit off so that output is deterministic.
class SynthFixture : public ::testing::Test
{
protected:
    static constexpr int rate = 48000;

    SynthFixture()
    {
        initSynthTables();
        synth = std::make_unique<Synth>(&slots);
        synth->setSampleRate(rate);
        synth->setCpuLimitEnabled(false);
        synth->setMidiValues(&midi);
    }

    // Installs a soundfont of one preset (bank 0, program 0) playing a looped sine of about 440 Hz.
    int installSine(std::shared_ptr<FakeSoundfont>* keep = nullptr)
    {
        auto font = std::make_shared<FakeSoundfont>();
        addSinePreset(*font, 0, 0);
        if (keep)
            *keep = font;
        return slots.addSoundfont(font);
    }

    // A preset over one instrument zone playing a looped sine sample of 100 cycles.
    static FakeInstPrst& addSinePreset(FakeSoundfont& font, int bank, int program)
    {
        FakeSample& sample = font.addSample(testsamples::sine(4800, 0.01, 16000.0));
        sample.rate = 44000;
        sample.root = 69;
        sample.loopStartAt = 0;
        sample.loopEndAt = 4800;
        const int sampleIndex = int(font.samples.size()) - 1;
        FakeInstPrst& instrument = font.addInstrument();
        instrument.zones.emplace_back().set(53, sampleIndex).set(54, 1);
        FakeInstPrst& preset = font.addPreset(bank, program);
        preset.zones.emplace_back().set(41, instrument.elementIndex);
        return preset;
    }

    MidiProcessor midi; // controller values at their MIDI defaults
    SynthSoundfontSet slots{8};
    std::unique_ptr<Synth> synth;
};

inline double peakOf(const std::vector<float>& samples, std::size_t begin = 0, std::size_t end = ~std::size_t(0))
{
    double peak = 0.0;
    for (std::size_t i = begin; i < std::min(end, samples.size()); ++i)
        peak = std::max(peak, double(std::abs(samples[i])));
    return peak;
}
