/*
 * Builds a synth context wired to a fake MIDI state, a one-zone fake instrument and preset, and a
 * voice over its own parameters, which start and render then drive.
 */
#include "tests/support/VoiceRig.h"

#include "synth/SynthTables.h"

VoiceRig::VoiceRig()
{
    initSynthTables();
    context.setMidiValues(&midi);
    // Every channel index from -1 through 15 gets volume (controller 7) and expression (11) at
    // full and pan (10) centred.
    for (int channel = -1; channel < 16; ++channel)
    {
        midi.channel(channel).controllers[7] = 127;
        midi.channel(channel).controllers[11] = 127;
        midi.channel(channel).controllers[10] = 64;
    }
    instrument.zones.resize(1);
    preset.zones.resize(1);
    preset.number = 0;
    preset.bankNumber = 0;
    param = std::make_unique<VoiceParam>(&context);
    voice = std::make_unique<Voice>(param.get());
}

void VoiceRig::start(int key, int velocity, int channel)
{
    // The preset and its zone are passed only when withPreset is set; otherwise both are null.
    voice->start(0, withPreset ? &preset : nullptr, withPreset ? &preset.zones[0] : nullptr, &instrument,
                 &instrument.zones[0], &sample, channel, key, velocity, 0, outputRate, 1, 1);
}

std::vector<float> VoiceRig::render(int frames, bool* audible)
{
    // Rounds up to whole blocks, all zeroed before the voice renders into them: with a block size
    // of B, frames = B + 1 gives 2 blocks and 2B floats.
    int blocks = (frames + Voice::kBlockFrames - 1) / Voice::kBlockFrames;
    std::vector<float> out(std::size_t(blocks) * Voice::kBlockFrames, 0.0f);
    bool any = voice->render(out.data(), int(out.size()));
    if (audible)
        *audible = any;
    return out;
}
