#pragma once

#include <initializer_list>
#include <memory>
#include <utility>

#include "synth/SynthContext.h"
#include "synth/VoiceParam.h"
#include "tests/support/FakeSoundfont.h"

// The generator state of one note whose instrument zone sets the given generators: what the
// envelopes and LFOs of a voice read.
class TestNote
{
public:
    TestNote(std::initializer_list<std::pair<int, int>> generators, int key = 60, int velocity = 100)
    {
        sample.setData(std::vector<int16_t>(100, 0));
        instrument.zones.resize(1);
        for (auto [generator, value] : generators)
            instrument.zones[0].set(generator, value);
        param->prepare(0, nullptr, nullptr, &instrument, &instrument.zones[0], &sample, 0, key, velocity);
    }

    VoiceParam& operator*() { return *param; }

private:
    SynthContext context;
    FakeSample sample;
    FakeInstPrst instrument;
    std::unique_ptr<VoiceParam> param = std::make_unique<VoiceParam>(&context);
};
