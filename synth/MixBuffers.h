#pragma once

class Voice;
struct VoiceMixGains;

// The float buffers into which every rendered voice block is spread before the effects and
// the outputs: a dry pair, three effect-send pairs (reverb only, chorus only, chorus then
// reverb) and, once requested, a dry pair per MIDI channel. Voices render whole 64-frame
// blocks; what a short render call does not consume stays in the voice and is mixed first in the
// next one, so each voice keeps a fixed 64-frame grid.
//
// setSize runs while processing is stopped; everything else on the audio thread, without
// allocating.
class MixBuffers
{
public:
    enum Buffer : int
    {
        dryLeft = 0,
        dryRight = 1,
        reverbLeft = 2,
        reverbRight = 3,
        chorusLeft = 4,
        chorusRight = 5,
        chorusReverbLeft = 6,
        chorusReverbRight = 7,
    };
    static constexpr int bufferCount = 8;
    static constexpr int channelCount = 16;
    // Larger host blocks are rendered in chunks of this size.
    static constexpr int maxCapacity = 16384;

    MixBuffers() = default;
    ~MixBuffers();
    MixBuffers(const MixBuffers&) = delete;
    MixBuffers& operator=(const MixBuffers&) = delete;

    void release();
    // Grows to frames rounded up to whole blocks; channel pairs once asked for, never dropped.
    void setSize(int frames, bool channelOutputs);
    // Zeroes the first frames of the eight buffers and of the channel pairs in use.
    void clear(int frames);
    void setChannelUsed(int channel, bool used);

    // Mixes frames (at most the capacity) of the voice; returns the 64-frame blocks rendered.
    int renderVoice(Voice& voice, int frames);
    void addVoice(const float* source, int offset, int count, const VoiceMixGains& gains, int channel);

    int capacity() const { return capacityFrames; }
    bool hasChannelBuffers() const { return channelBuffers; }
    bool isChannelUsed(int channel) const { return channel >= 0 && channel < channelCount && channelUsed[channel]; }
    float* buffer(int index) const { return buffers[index]; }
    float* channelLeft(int channel) const { return channelLefts[channel]; }
    float* channelRight(int channel) const { return channelRights[channel]; }

private:
    float* dryDestination(int side, int channel) const;

    float* buffers[bufferCount] = {};
    float* channelLefts[channelCount] = {};
    float* channelRights[channelCount] = {};
    float* scratch = nullptr; // the target of Voice::render
    int capacityFrames = 0;
    bool channelBuffers = false;
    bool channelUsed[channelCount] = {};
};
