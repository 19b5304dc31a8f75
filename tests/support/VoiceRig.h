#pragma once

#include <memory>
#include <vector>

#include "synth/SynthContext.h"
#include "synth/Voice.h"
#include "synth/VoiceParam.h"
#include "tests/support/FakeMidiValues.h"
#include "tests/support/FakeSoundfont.h"

// One voice playing a fake sample zone, with a MIDI state at its usual defaults (volume and
// expression 127, pan centred, pitch-bend range 2). Tests change the zone, the sample or
// the MIDI state, then start and render.
struct VoiceRig
{
    SynthContext context;
    FakeMidiValues midi;
    FakeSample sample;
    FakeInstPrst instrument;
    FakeInstPrst preset;
    std::unique_ptr<VoiceParam> param;
    std::unique_ptr<Voice> voice;
    unsigned outputRate = 44100;
    bool withPreset = false;

    VoiceRig();
    FakeZone& zone() { return instrument.zones[0]; }
    FakeZone& presetZone() { return preset.zones[0]; }
    void start(int key = 60, int velocity = 127, int channel = 0);
    // Renders frames (rounded up to whole blocks) and returns them.
    std::vector<float> render(int frames, bool* audible = nullptr);
};
