/*
 * Renders each host block in pieces no larger than the mix and output buffers. Every voice the
 * pool hands out is rendered into the mix buffers, the chorus and reverb chain runs on the sends,
 * and the result is clipped into the outputs. Effect settings arrive from setParameters through
 * renderParameters and the spin flag, and are applied at the start of a piece. The time spent on
 * voices, and on effects and outputs, goes to the pool's load statistics.
 */
#include <algorithm>
#include <chrono>
#include <cstring>

#include "synth/BufferOps.h"
#include "synth/ScopedFlushDenormals.h"
#include "synth/Synth.h"
#include "synth/Voice.h"

// The render side of the synthesiser: audio thread, no lock, no allocation.

namespace
{
int64_t nowNanoseconds()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void copyClipped(float* destination, float* source, int frames)
{
    // The source is clipped in place, so it holds the clipped values afterwards.
    clipBuffer(source, frames);
    std::memcpy(destination, source, sizeof(float) * std::size_t(frames));
}

// Runs process over frames in pieces that end on the running 64-frame grid starting at phase.
template <typename F>
void onGrid(unsigned phase, int frames, F&& process)
{
    int done = 0;
    // Phase 40 with 100 frames gives pieces of 24, 64 and 12, each ending on a multiple of 64
    // counted across calls.
    int piece = std::min(frames, 64 - int(phase));
    while (done < frames)
    {
        process(done, piece);
        done += piece;
        piece = std::min(frames - done, 64);
    }
}
} // namespace

void Synth::render(float* const* outputs, int frames)
{
    if (frames <= 0)
        return;
    ScopedFlushDenormals denormals;
    for (int i = 0; i < MixBuffers::channelCount; ++i)
        mix.setChannelUsed(i, outputs[channelLeftBase + i] && outputs[channelRightBase + i]);
    // With a capacity of 4096, 10000 frames render as 4096, 4096 and 1808.
    const int capacity = std::min(mix.capacity(), outCapacity);
    for (int offset = 0; offset < frames;)
    {
        const int piece = std::min(frames - offset, capacity);
        renderChunk(outputs, offset, piece);
        offset += piece;
    }
}

void Synth::renderChunk(float* const* outputs, int offset, int frames)
{
    pool.prepareRender();
    const int64_t t0 = nowNanoseconds();
    mix.clear(frames);
    int units = 0;
    int sounding = 0;
    while (Voice* voice = pool.nextVoiceToRender())
    {
        units += mix.renderVoice(*voice, frames);
        // Stolen voices that are fading out still render but are not counted.
        sounding += !voice->isFinished() && voice->fadeLengthBlocks() == 0;
    }
    soundingVoices = sounding;
    const int64_t t1 = nowNanoseconds();

    mixEffects(frames);
    const float* dryLeft = mix.buffer(MixBuffers::dryLeft);
    const float* dryRight = mix.buffer(MixBuffers::dryRight);
    // With a separate effects pair, that pair takes the wet mix and the main pair gets only the
    // dry signal. Otherwise the dry signal is added to the wet mix for the main pair.
    if (outputs[effectsLeft] && outputs[effectsRight])
    {
        copyClipped(outputs[effectsLeft] + offset, outLeft, frames);
        copyClipped(outputs[effectsRight] + offset, outRight, frames);
        std::memcpy(outLeft, dryLeft, sizeof(float) * std::size_t(frames));
        std::memcpy(outRight, dryRight, sizeof(float) * std::size_t(frames));
    }
    else
    {
        addBuffer(outLeft, dryLeft, frames);
        addBuffer(outRight, dryRight, frames);
    }
    if (outputs[mainLeft])
        copyClipped(outputs[mainLeft] + offset, outLeft, frames);
    if (outputs[mainRight])
        copyClipped(outputs[mainRight] + offset, outRight, frames);

    for (int i = 0; i < MixBuffers::channelCount; ++i)
    {
        float* left = outputs[channelLeftBase + i];
        float* right = outputs[channelRightBase + i];
        if (mix.isChannelUsed(i))
        {
            copyClipped(left + offset, mix.channelLeft(i), frames);
            copyClipped(right + offset, mix.channelRight(i), frames);
        }
        else if (left && right)
        {
            std::fill(left + offset, left + offset + frames, 0.0f);
            std::fill(right + offset, right + offset + frames, 0.0f);
        }
    }
    const int64_t t2 = nowNanoseconds();
    pool.updateLoadStatistics(double(t1 - t0) * 1e-9, units, double(t2 - t1) * 1e-9,
                              (frames + Voice::kBlockFrames - 1) / Voice::kBlockFrames);
}

void Synth::mixEffects(int frames)
{
    int expected = 0;
    // The flag is tried only once. If setParameters holds it, the new settings wait for the next
    // piece rather than stalling the audio thread, and they are applied only after the flag is
    // released.
    if (parametersPending && spin.compare_exchange_strong(expected, 1, std::memory_order_acquire))
    {
        const SynthParameters copy = renderParameters;
        parametersPending = false;
        spin.store(0, std::memory_order_release);
        applyEffectParameters(copy);
    }
    const unsigned phase = effectPhase;
    // Phase 40 plus 100 frames gives (140 & 63) = 12 for the next piece.
    effectPhase = (unsigned(frames) + phase) & 63u;

    const std::size_t bytes = sizeof(float) * std::size_t(frames);
    std::memcpy(outLeft, mix.buffer(MixBuffers::chorusReverbLeft), bytes);
    std::memcpy(outRight, mix.buffer(MixBuffers::chorusReverbRight), bytes);
    // Chorus 1 runs on the shared chorus-and-reverb send before the reverb send is added, so its
    // output goes on through the reverb. Chorus 2 works alone on its own send.
    if (chorus1.isActive())
        onGrid(phase, frames, [&](int at, int n) { chorus1.process(outLeft + at, outRight + at, n); });
    addBuffer(outLeft, mix.buffer(MixBuffers::reverbLeft), frames);
    addBuffer(outRight, mix.buffer(MixBuffers::reverbRight), frames);
    if (reverb.isActive())
        onGrid(phase, frames, [&](int at, int n) { reverb.process(outLeft + at, outRight + at, n); });
    float* chorusLeft = mix.buffer(MixBuffers::chorusLeft);
    float* chorusRight = mix.buffer(MixBuffers::chorusRight);
    if (chorus2.isActive())
        onGrid(phase, frames, [&](int at, int n) { chorus2.process(chorusLeft + at, chorusRight + at, n); });
    addBuffer(outLeft, chorusLeft, frames);
    addBuffer(outRight, chorusRight, frames);
}

void Synth::applyEffectParameters(const SynthParameters& p)
{
    reverb.setLevel(p.reverbLevel * 0.01);
    reverb.setRoomSize(p.reverbSize * 0.01);
    reverb.setWidth(p.reverbWidth * 0.01);
    reverb.setDamping(p.reverbDamping * 0.01);
    for (Chorus* chorus : {&chorus1, &chorus2})
    {
        // Each 0..100 setting is scaled: reverb settings to 0..1, chorus level to 0..0.5, depth to
        // 0..0.025 and frequency to about 0..6.67. Both choruses get the same values.
        chorus->setLevel(p.chorusLevel * 0.005);
        chorus->setDepth(p.chorusDepth * 0.00025);
        chorus->setFrequency(p.chorusFrequency * 0.06667);
    }
}
