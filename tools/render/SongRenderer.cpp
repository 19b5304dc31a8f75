/*
 * Renders a parsed MIDI song offline through one synthesiser, feeding fixed-size stereo blocks to
 * a caller-supplied sink. The constructor wires the synthesiser, MIDI processor and channel
 * routing together, places the single soundfont in a slot and points every channel at it. render
 * splits each block at the frames where events fall, so each message takes effect exactly at its
 * frame. After the song ends it keeps rendering until no voice sounds or the tail limit passes,
 * and it gathers wall time and voice counts per block.
 */
#include "tools/render/SongRenderer.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "soundfont/SynthSoundfontFile.h"
#include "synth/SynthParameters.h"

namespace
{
// Effect settings of the renderer when effects are on: a medium room and a gentle chorus.
SynthParameters effectParameters(bool effects, double gainDb)
{
    SynthParameters p;
    p.gain = gainDb;
    if (effects)
    {
        p.reverbLevel = 40;
        p.reverbSize = 50;
        p.reverbWidth = 80;
        p.reverbDamping = 40;
        p.chorusLevel = 40;
        p.chorusDepth = 40;
        p.chorusFrequency = 30;
    }
    return p;
}
} // namespace

SongRenderer::SongRenderer(std::shared_ptr<const SynthSoundfontFile> soundfont, const Settings& chosen)
    : settings(chosen), left(size_t(chosen.blockFrames)), right(size_t(chosen.blockFrames))
{
    synth.setSampleRate(settings.rate);
    synth.setBufferSize(settings.blockFrames, false);
    synth.setPolyphony(settings.polyphony);
    synth.setCpuLimitEnabled(false);
    synth.setMidiValues(&midi);
    synth.setParameters(effectParameters(settings.effects, settings.gainDb));
    midi.setListener(&channels);

    // The reference is taken before the pointer is moved into the slot table, so the soundfont's
    // defaults can still be read afterwards.
    const SynthSoundfontFile& model = *soundfont;
    const int slot = soundfonts.addSoundfont(std::move(soundfont));
    // Controllers are reset first so that the soundfont's own defaults, applied next, override the
    // reset values.
    midi.resetControllers();
    model.applyControllerDefaults(midi);
    for (int channel = 0; channel < SynthChannels::channelCount; ++channel)
        channels.setChannelPreset(channel, slot, SynthChannels::noPreset);
}

int64_t SongRenderer::frameOf(double seconds, int rate)
{
    // Rounds to the nearest frame, for example 1.00001 s at 48000 Hz is 48000.48 and gives frame
    // 48000.
    return std::llround(seconds * rate);
}

void SongRenderer::renderSegment(int offset, int frames)
{
    // Both pointers are offset into the block buffers, so successive segments fill consecutive
    // parts of the same block.
    outputs[Synth::mainLeft] = left.data() + offset;
    outputs[Synth::mainRight] = right.data() + offset;
    synth.render(outputs, frames);
}

bool SongRenderer::render(const MidiFileSong& song, const BlockSink& sink, Statistics& statistics)
{
    using Clock = std::chrono::steady_clock;
    const std::vector<MidiFileEvent>& events = song.events;
    const int64_t songEnd = frameOf(song.lengthSeconds, settings.rate);
    const int64_t lastFrame = songEnd + frameOf(maxTailSeconds, settings.rate);
    const int block = settings.blockFrames;

    // Statistics are cleared so that a second call does not add to the first.
    statistics = {};
    Clock::duration busy{};
    double voiceSum = 0.0;
    int64_t blocks = 0;
    size_t next = 0;
    int64_t blockStart = 0;
    for (;;)
    {
        const auto started = Clock::now();
        int done = 0;
        while (done < block)
        {
            const int64_t now = blockStart + done;
            // Sends every pending event whose frame is at or before the current frame, so an event
            // is applied before the first sample it affects.
            for (; next < events.size() && frameOf(events[next].seconds, settings.rate) <= now; ++next)
                midi.processMessage(events[next].bytes, events[next].size);
            // The segment stops at the next event's frame, which is always past now. For example,
            // with 512-frame blocks and an event at frame 100, block 0 renders 100 frames and then
            // 412.
            int64_t segmentEnd = blockStart + block;
            if (next < events.size())
                segmentEnd = std::min(segmentEnd, frameOf(events[next].seconds, settings.rate));
            const int frames = int(segmentEnd - now);
            renderSegment(done, frames);
            done += frames;
        }
        // Measured before the sink is called, so output writing is left out of the timing.
        busy += Clock::now() - started;

        const int voices = synth.activeVoiceCount();
        voiceSum += voices;
        statistics.peakVoices = std::max(statistics.peakVoices, voices);
        ++blocks;
        blockStart += block;
        if (!sink(left.data(), right.data(), block))
            return false;
        // Output always ends on a block boundary, so the frame count is a multiple of blockFrames.
        const bool eventsDone = next == events.size() && blockStart >= songEnd;
        if (eventsDone && (!synth.hasVoices() || blockStart >= lastFrame))
            break;
    }
    statistics.frames = blockStart;
    statistics.renderSeconds = std::chrono::duration<double>(busy).count();
    // At least one block is always rendered, so blocks is never zero here.
    statistics.meanVoices = voiceSum / double(blocks);
    return true;
}
