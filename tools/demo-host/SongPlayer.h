#pragma once

#include "tools/render/MidiFileReader.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <cstdint>
#include <string>

// Plays a song through a hosted plug-in instance block by block into a 32-bit float stereo
// WAV file of its main output pair: every message at its exact sample, then a tail until the
// sound has died away.
class SongPlayer
{
public:
    struct Result
    {
        std::string error; // empty on success
        int64_t frames = 0;
        float peak = 0.0f;
        double rms = 0.0;
        int64_t clippedSamples = 0; // at or beyond full scale
    };

    static constexpr double maxTailSeconds = 10.0;

    // Prepares the instance with its main bus alone.
    SongPlayer(juce::AudioPluginInstance& plugin, double rate, int blockSize);
    ~SongPlayer();

    // A soundfont loads off the audio path, so a probe note is played until it sounds, then
    // silenced and rendered away. The seconds it took, or a negative number when no sound
    // came within the time allowed.
    double waitUntilSounding(double maxSeconds);

    Result play(const MidiFileSong& song, const std::string& wavPath);

private:
    // Renders one block with the messages given; returns its peak on the main pair.
    float renderBlock(const juce::MidiBuffer& midi);
    // Renders empty blocks until one is below the threshold, at most maxSeconds.
    void renderUntilQuiet(double maxSeconds);

    juce::AudioPluginInstance& plugin;
    double rate;
    int blockSize;
    juce::AudioBuffer<float> buffer;
};
