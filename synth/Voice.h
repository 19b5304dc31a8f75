#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include "synth/Envelope.h"
#include "synth/Lfo.h"

class ISynthInstPrst;
class ISynthSample;
class ISynthZone;
class SynthContext;
class VoiceParam;

// The gains with which a rendered block is spread over the dry pair and the three effect
// sends: left dry, reverb, chorus, chorus-then-reverb, then the same on the right.
struct VoiceMixGains
{
    float gains[8] = {};
    bool leftOn = false;
    bool rightOn = false;
};

// One sample zone playing one note: an 8-tap windowed-sinc resampler over the 16- or
// 24-bit data, loop modes, envelopes and LFOs at the 64-frame control rate, a resonant
// low-pass filter and a per-block gain ramp. Preallocated by the voice pool and reused.
//
// Control side (under the synthesiser's mutex): start, release, setGain, fadeOut.
// Render side (audio thread, no lock): render, and the mixer's use of the leftover.
class alignas(64) Voice
{
public:
    static constexpr int kBlockFrames = 64;

    explicit Voice(VoiceParam* param);
    Voice(const Voice&) = delete;
    Voice& operator=(const Voice&) = delete;

    // Grows the per-block control buffers; called while processing is stopped.
    void setBufferSize(int blocks);

    void start(int soundfontSlot, const ISynthInstPrst* preset, const ISynthZone* presetZone,
               const ISynthInstPrst* instrument, const ISynthZone* instrumentZone,
               const ISynthSample* sample, int channel, int key, int velocity, int kind,
               unsigned outputRate, int voiceId, int noteSerial);

    // Writes frames (a multiple of 64) samples; true when any block was audible.
    bool render(float* out, int frames);

    void release(bool immediately);
    void setGain(float dB) { gainDb = dB; }
    void fadeOut();
    void finish() { finished = true; }

    // Pan and sends of the current generator values.
    VoiceMixGains computeMixGains();

    // Read by the pool.
    bool isFinished() const { return finished; }
    bool isReleased() const { return released; }
    int pendingRelease() const { return releaseRequest.load(std::memory_order_relaxed); }
    unsigned fadeLengthBlocks() const { return fadeLength; }
    int mode() const { return sampleMode; }
    unsigned age() const { return ageBlocks; }
    unsigned youngLimit() const { return youngBlocks; }
    float currentAmplitude() const { return amplitude; }
    float peak() const { return peakAmplitude; }
    int serial() const { return noteSerial; }
    int id() const { return voiceId; }
    VoiceParam& parameters() const { return *param; }
    const float* kernel() const { return kernelTable; }

    // The part of the last rendered block that the mixer has not consumed yet.
    struct Leftover
    {
        alignas(16) float frames[kBlockFrames];
        int offset = 0;
        int count = 0;
        VoiceMixGains gains;
        bool audible = false;
    };
    Leftover leftover;

private:
    // Render side, in VoiceRender.cpp.
    bool renderBlocks(float* out, int blocks);
    void takeReleaseRequest();
    void chooseKernel(float cents);
    void updatePitchRatio(float cents);
    void updateFilter(float cutoff, float pFactor);
    template <bool with24>
    void resampleBlock(float* out, uint64_t step, bool looped, int loopStart, int loopEnd);
    void fetch(int64_t advance, bool looped, int loopStart, int loopEnd);
    void fetchToEnd(int64_t advance);
    void fetchLooped(int64_t advance, int loopStart, int loopEnd);
    void filterAndGain(float* out, float gain);

    SynthContext* context = nullptr;
    Lfo modLfo;
    Lfo vibLfo;
    Envelope volumeEnvelope;
    Envelope modulationEnvelope;

    const ISynthSample* sample = nullptr;
    const int16_t* data16 = nullptr;
    const uint8_t* data24 = nullptr;
    int dataLength = 0;
    unsigned sampleRate = 0;
    unsigned outputRate = 0;
    float peakAmplitude = 0.0f;
    float outputPeriod = 0.0f;
    float gainDb = 0.0f;
    VoiceParam* param;
    int voiceId = 0;
    int noteSerial = 0;
    uint8_t sampleMode = 0;
    bool released = false;
    std::atomic<int> releaseRequest{0}; // 1 release, 2 stop at once
    bool finished = false;
    unsigned ageBlocks = 0;
    unsigned youngBlocks = 0;
    unsigned fadeLength = 0;
    unsigned fadePosition = 0;
    unsigned fadeBlocks = 1;
    uint8_t rootKey = 60;

    // Resampler: the window starts at position; phase is the 32.32 read offset from it.
    int position = -1;
    const float* kernelTable = nullptr;
    int16_t window16[8] = {};
    uint8_t window24[8] = {};
    const int16_t* fetched16 = nullptr; // window of the last fetch (in place or the copy)
    const uint8_t* fetched24 = nullptr;
    uint64_t phase = 0;
    int available = -1; // samples the window may advance in place before the next fetch

    // Pitch ratio, recomputed only when the static pitch in cents changes.
    float lastCents = 0.0f;
    double pitchRatio = 0.0;
    bool pitchKnown = false;

    float x1 = 0.0f, x2 = 0.0f, y1 = 0.0f, y2 = 0.0f;
    float lastCutoff = -1.0f;
    float lastPFactor = -1.0f;
    float b = 0.0f, twoGamma = 0.0f, minusTwoBeta = 0.0f;
    bool filterOn = false;

    float amplitude = 0.0f; // gain reached at the end of the last block

    // One value per block: volume envelope, modulation envelope, modulation and vibrato LFO.
    std::vector<float> control;
    int controlBlocks = 0;
};
