#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "synth/MidiProcessor.h"
#include "synth/Synth.h"
#include "synth/SynthChannels.h"
#include "synth/SynthSoundfontSet.h"
#include "tools/render/MidiFileReader.h"

class SynthSoundfontFile;

// Plays a song through one engine (slot table, synthesiser, MIDI processor, channel routing)
// the way the plug-in does in its sixteen-channel mode: every event reaches the MIDI processor
// at its exact output frame, whatever the block size. The CPU-load voice limit is off.
class SongRenderer
{
public:
    struct Settings
    {
        int rate = 48000;
        int polyphony = 1024;
        double gainDb = 0.0;
        bool effects = true;
        int blockFrames = 512;
    };

    struct Statistics
    {
        int64_t frames = 0;
        double renderSeconds = 0.0; // wall time of MIDI and rendering, output writing excluded
        double meanVoices = 0.0;    // over blocks
        int peakVoices = 0;
    };

    // Receives each rendered block of the main pair; false stops rendering.
    using BlockSink = std::function<bool(const float* left, const float* right, int frames)>;

    static constexpr double maxTailSeconds = 10.0;

    SongRenderer(std::shared_ptr<const SynthSoundfontFile> soundfont, const Settings& settings);

    // The output frame an event at this time is applied at.
    static int64_t frameOf(double seconds, int rate);

    // Renders the song, then on until no voice sounds, at most maxTailSeconds after its end.
    // False when the sink refused a block.
    bool render(const MidiFileSong& song, const BlockSink& sink, Statistics& statistics);

private:
    void renderSegment(int offset, int frames);

    Settings settings;
    SynthSoundfontSet soundfonts{2};
    Synth synth{&soundfonts};
    MidiProcessor midi;
    SynthChannels channels{&synth, &soundfonts};
    std::vector<float> left, right;
    float* outputs[Synth::outputCount] = {};
};
