/*
 * Prepares a preallocated voice for a new note and passes control-side requests to it. start fills
 * the voice's VoiceParam first. It then copies the sample's data pointers and properties and
 * resets all per-note render state, because the same Voice object is reused from note to note.
 * release and fadeOut only set a request or a counter, which the render side and the pool read
 * later. computeMixGains turns the current pan and send generators into eight gains.
 */
#include "synth/Voice.h"

#include <algorithm>

#include "soundfont/SynthReadInterfaces.h"
#include "synth/FastMath.h"
#include "synth/Generators.h"
#include "synth/VoiceParam.h"

// Control side of the voice: preparing a note and the requests that reach a playing voice.

namespace
{
constexpr int kControlBuffers = 4;
}

Voice::Voice(VoiceParam* param) : context(param->synthContext()), param(param)
{
    // 64 blocks of control values are allocated up front; setBufferSize only grows, so the pool
    // can enlarge this later.
    setBufferSize(64);
}

void Voice::setBufferSize(int blocks)
{
    // Never shrinks: a request at or below the current size leaves the buffers as they are.
    if (blocks <= controlBlocks)
        return;
    controlBlocks = blocks;
    // Four zeroed floats per block, one for each control signal; allocation happens only here,
    // never while rendering.
    control.assign(std::size_t(blocks) * kControlBuffers, 0.0f);
}

void Voice::start(int soundfontSlot, const ISynthInstPrst* preset, const ISynthZone* presetZone,
                  const ISynthInstPrst* instrument, const ISynthZone* instrumentZone,
                  const ISynthSample* newSample, int channel, int key, int velocity, int kind,
                  unsigned rate, int newVoiceId, int newNoteSerial)
{
    // Clears anything left over from the note this voice played before, so the mixer cannot pick
    // it up.
    leftover.count = 0;
    leftover.offset = 0;
    param->prepare(soundfontSlot, preset, presetZone, instrument, instrumentZone, newSample, channel, key,
                   velocity, kind);

    sample = newSample;
    int length = 0;
    int16_t* samples16 = nullptr;
    uint8_t* samples24 = nullptr;
    sample->getData(length, samples16, samples24, false);
    // Only the data actually loaded is ever indexed, whatever the header says.
    dataLength = samples16 ? std::max(length, 0) : 0;
    data16 = samples16;
    data24 = samples24;
    sampleRate = sample->sampleRate();
    peakAmplitude = sample->peakAmplitude();
    // Clamped so that a root key above 255 still fits the uint8_t field instead of wrapping.
    rootKey = uint8_t(std::min<uint32_t>(sample->rootKey(), 255));

    // A rate of 0 becomes 1, which keeps outputPeriod finite.
    outputRate = std::max(rate, 1u);
    outputPeriod = 1.0f / float(outputRate);
    gainDb = 0.0f;
    voiceId = newVoiceId;
    noteSerial = newNoteSerial;
    sampleMode = 0;
    position = -1;
    released = false;
    releaseRequest.store(0, std::memory_order_relaxed);
    finished = false;
    x1 = x2 = y1 = y2 = 0.0f;
    lastCutoff = -1.0f;
    lastPFactor = -1.0f;
    filterOn = false;
    amplitude = 0.0f;
    kernelTable = nullptr;
    std::fill(std::begin(window16), std::end(window16), int16_t(0));
    std::fill(std::begin(window24), std::end(window24), uint8_t(0));
    fetched16 = window16;
    fetched24 = window24;
    phase = 0;
    available = -1;
    pitchKnown = false;

    // Control values change once per 64-frame block, so 44100 Hz gives 689.0625 blocks per second.
    const float blocksPerSecond = float(outputRate) * 0.015625f;
    modLfo.init(blocksPerSecond);
    vibLfo.init(blocksPerSecond);
    volumeEnvelope.init(blocksPerSecond, false);
    modulationEnvelope.init(blocksPerSecond, true);
    ageBlocks = 0;
    // At 44100 Hz this is 34.45 + 0.5, truncated to 34 blocks (about 50 ms), during which the pool
    // rates the voice as young.
    youngBlocks = unsigned(0.05f * blocksPerSecond + 0.5f);
    fadeLength = 0;
    fadePosition = 0;
    // At 44100 Hz this is 6.89 + 0.5, truncated to 7 blocks (about 10 ms) for a steal fade, and
    // never fewer than 1.
    fadeBlocks = std::max(1u, unsigned(0.01f * blocksPerSecond + 0.5f));
}

void Voice::release(bool immediately)
{
    if (immediately)
    {
        // A stop at once (2) overwrites whatever request is pending.
        releaseRequest.store(2, std::memory_order_release);
        return;
    }
    int expected = 0;
    // A normal release (1) is stored only when no request is pending, so it can never downgrade an
    // earlier stop at once.
    releaseRequest.compare_exchange_strong(expected, 1, std::memory_order_acq_rel);
}

void Voice::fadeOut()
{
    // A fade that is already running is not restarted, so repeated steals do not stretch it.
    if (fadeLength != 0)
        return;
    fadeLength = fadeBlocks;
    fadePosition = 0;
}

VoiceMixGains Voice::computeMixGains()
{
    const float pan = param->currentReal(gen::pan);
    const float reverb = param->currentReal(gen::reverbEffectsSend) * 0.01f;
    const float chorus = param->currentReal(gen::chorusEffectsSend) * 0.01f;
    // Constant power: 0 is full left, 0.25 the centre, 0.5 full right.
    const float p = (pan + 50.0f) * 0.005f;
    // Pan -50 gives p = 0, pan 0 gives 0.25 and pan +50 gives 0.5.
    const float sides[2] = {cosPi(p), sinPi(p)};
    VoiceMixGains mix;
    for (int side = 0; side < 2; ++side)
    {
        const float s = sides[side];
        float* g = mix.gains + side * 4;
        // The four products on each side add up to s, so the sends split the side's level without
        // changing it. For example, reverb 20 and chorus 0 give 0.8s dry, 0.2s reverb and 0 to
        // both chorus sends.
        g[0] = s * (1.0f - reverb) * (1.0f - chorus);
        g[1] = s * reverb * (1.0f - chorus);
        g[2] = s * (1.0f - reverb) * chorus;
        g[3] = s * reverb * chorus;
    }
    // A side whose gain is zero or below is flagged off.
    mix.leftOn = sides[0] > 0.0f;
    mix.rightOn = sides[1] > 0.0f;
    return mix;
}
