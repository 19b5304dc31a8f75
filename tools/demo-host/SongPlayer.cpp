/*
 * Drives a hosted plug-in one block at a time. The constructor prepares the instance and the
 * destructor releases it. Every block goes through renderBlock, which clears the shared buffer,
 * processes the given MIDI and measures the peak on channels 0 and 1. waitUntilSounding plays a
 * probe note until it is heard, then silences it and renders the tail away, so play starts from
 * silence. play hands each song event to the block holding its frame, at its offset within that
 * block, gathers level figures and writes every block to the WAV file.
 */
#include "tools/demo-host/SongPlayer.h"

#include "tools/render/SongRenderer.h"
#include "tools/render/WavFileWriter.h"

#include <algorithm>
#include <cmath>

namespace
{
// Below this a block counts as silent (about -100 dBFS).
constexpr float quietPeak = 1e-5f;
} // namespace

SongPlayer::SongPlayer(juce::AudioPluginInstance& hosted, double sampleRate, int frames)
    : plugin(hosted), rate(sampleRate), blockSize(frames)
{
    plugin.setRateAndBufferSizeDetails(rate, blockSize);
    plugin.prepareToPlay(rate, blockSize);
    // At least two channels are kept, so that channel 1 can be read even from a mono plug-in.
    buffer.setSize(std::max(2, plugin.getTotalNumOutputChannels()), blockSize);
}

SongPlayer::~SongPlayer()
{
    plugin.releaseResources();
}

float SongPlayer::renderBlock(const juce::MidiBuffer& midi)
{
    // Cleared so that the previous block's output is not handed in as input.
    buffer.clear();
    // processBlock takes a non-const MidiBuffer, so a copy is passed and the caller's buffer, such
    // as the probe, can be sent again.
    juce::MidiBuffer events(midi);
    plugin.processBlock(buffer, events);
    return std::max(buffer.getMagnitude(0, 0, blockSize), buffer.getMagnitude(1, 0, blockSize));
}

void SongPlayer::renderUntilQuiet(double maxSeconds)
{
    const juce::MidiBuffer none;
    // Stops at the first quiet block. With 512-frame blocks at 48000 Hz and 10 s allowed, that is
    // at most 938 blocks.
    for (double seconds = 0.0; seconds < maxSeconds; seconds += blockSize / rate)
        if (renderBlock(none) < quietPeak)
            return;
}

double SongPlayer::waitUntilSounding(double maxSeconds)
{
    juce::MidiBuffer probe;
    probe.addEvent(juce::MidiMessage::noteOn(1, 60, juce::uint8(100)), 0);
    double waited = -1.0;
    for (double seconds = 0.0; seconds < maxSeconds; seconds += blockSize / rate)
    {
        // A note sent before the soundfont is in place sounds nothing: it is sent again.
        if (renderBlock(probe) >= quietPeak)
        {
            waited = seconds;
            break;
        }
        // The soundfont may load on another thread that posts to the message loop.
        juce::MessageManager::getInstance()->runDispatchLoopUntil(1);
    }
    juce::MidiBuffer silence;
    // All Sound Off plus controller 121, Reset All Controllers, stop the probe note. The remaining
    // sound then decays for up to maxTailSeconds, not maxSeconds.
    silence.addEvent(juce::MidiMessage::allSoundOff(1), 0);
    silence.addEvent(juce::MidiMessage::controllerEvent(1, 121, 0), 0);
    renderBlock(silence);
    renderUntilQuiet(maxTailSeconds);
    return waited;
}

SongPlayer::Result SongPlayer::play(const MidiFileSong& song, const std::string& wavPath)
{
    Result result;
    WavFileWriter writer;
    // When the file cannot be opened, the writer fills result.error and zero frames are reported.
    if (!writer.open(wavPath, static_cast<int>(rate), result.error))
        return result;

    const int sampleRate = static_cast<int>(rate);
    const int64_t songFrames = SongRenderer::frameOf(song.lengthSeconds, sampleRate);
    // For a 2 s song at 48000 Hz, the limit is 96000 + 480000 = 576000 frames.
    const int64_t tailLimit = songFrames + static_cast<int64_t>(maxTailSeconds * rate);
    double sumOfSquares = 0.0;
    // next carries over between blocks, so the events are expected in time order and each one is
    // added once.
    size_t next = 0;
    juce::MidiBuffer midi;
    for (int64_t start = 0; start < tailLimit; start += blockSize)
    {
        midi.clear();
        for (; next < song.events.size(); ++next)
        {
            const auto& event = song.events[next];
            const int64_t frame = SongRenderer::frameOf(event.seconds, sampleRate);
            // The scan stops at the first event that belongs to a later block; that event is taken
            // up on a following pass.
            if (frame >= start + blockSize)
                break;
            // An event whose frame lies before this block's start is placed at offset 0 rather
            // than at a negative offset.
            midi.addEvent(event.bytes, event.size, static_cast<int>(std::max<int64_t>(frame - start, 0)));
        }
        const float peak = renderBlock(midi);
        result.peak = std::max(result.peak, peak);
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < blockSize; ++i)
            {
                const float v = buffer.getSample(c, i);
                sumOfSquares += double(v) * v;
                result.clippedSamples += std::abs(v) >= 1.0f ? 1 : 0;
            }
        if (!writer.write(buffer.getReadPointer(0), buffer.getReadPointer(1), blockSize))
        {
            result.error = "cannot write " + wavPath;
            return result;
        }
        result.frames += blockSize;
        // Ends early only when the song's length has passed, every event has been sent and the
        // block was quiet. That quiet block has already been written.
        if (start >= songFrames && next == song.events.size() && peak < quietPeak)
            break; // the tail has died away
    }
    if (!writer.close())
        result.error = "cannot finish " + wavPath;
    // The RMS is taken over both channels' samples. The floor of 1 avoids dividing by zero when no
    // frames were written.
    result.rms = std::sqrt(sumOfSquares / std::max<double>(1.0, 2.0 * double(result.frames)));
    return result;
}
