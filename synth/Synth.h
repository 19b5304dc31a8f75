#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

#include "synth/Chorus.h"
#include "synth/MixBuffers.h"
#include "synth/Reverb.h"
#include "synth/SynthContext.h"
#include "synth/SynthParameters.h"
#include "synth/VoicePool.h"

class IMidiValues;
class ISynthInstPrst;
class ISynthSoundfont;
class ISynthSoundfonts;
class ISynthZone;
class Voice;

// The synthesiser: voice pool, mix buffers, two chorus units and a reverb, and the context all
// voices share. Note start and stop, per-channel controls, gain and polyphony changes take the
// recursive mutex (they call each other while holding it); render does not: voices reach it
// through the pool's indices and effect settings through a spin flag it never waits for.
//
// Configuration (setSampleRate, setBufferSize, setPolyphony) runs while processing is stopped;
// everything else on the audio thread, without allocating.
class Synth
{
public:
    // The output table of render: main pair, the left then the right channels of the 16
    // channel pairs, the effects pair. A null pointer is an output that is not fed.
    static constexpr int outputCount = 36;
    static constexpr int mainLeft = 0;
    static constexpr int mainRight = 1;
    static constexpr int channelLeftBase = 2;
    static constexpr int channelRightBase = 18;
    static constexpr int effectsLeft = 34;
    static constexpr int effectsRight = 35;
    static constexpr int initialBufferFrames = 4096;

    // initSynthTables must have run before.
    explicit Synth(ISynthSoundfonts* soundfonts);
    ~Synth();
    Synth(const Synth&) = delete;
    Synth& operator=(const Synth&) = delete;

    void setSampleRate(int rate);
    void setBufferSize(int frames, bool channelOutputs);
    void setPolyphony(int n);
    void setCpuLimitEnabled(bool enabled) { pool.setCpuLimitEnabled(enabled); }
    // Null reads 0 for every controller and a pitch-bend range of 0.
    void setMidiValues(const IMidiValues* values) { context.setMidiValues(values); }
    void setParameters(const SynthParameters& newParameters);

    // Starts one voice per matching (preset zone, instrument zone) pair; all share one serial.
    void playNote(int slot, int presetIndex, int channel, int key, int velocity);
    // -1 slot or preset and -2 channel or key match any.
    void stopVoices(int slot, int presetIndex, int channel, int key, bool immediately);
    bool isSoundfontUsed(int slot);

    void setPolyPressure(int channel, int key, int value);
    void setChannelPressure(int channel, int value);
    void setPitchBend(int channel, float bend);
    void setController(int channel, int number, int value);
    // Only RPN 0 (pitch-bend range) with data entry MSB and LSB acts.
    void setMidiParameter(int channel, int number, int value, bool isRpn, int kind);

    // Fills frames of every given output of the 36-entry table.
    void render(float* const* outputs, int frames);

    // The voices the last render piece left sounding: neither ended nor fading out after being
    // stolen, so never more than the polyphony (or the CPU-load limit) allowed.
    int activeVoiceCount() const { return soundingVoices; }
    // Whether any voice still holds a place in the pool (ended and fading ones too).
    bool hasVoices() const { return pool.hasVoices(); }
    int polyphony() const { return pool.polyphony(); }
    int sampleRate() const { return outputRate; }
    int bufferCapacity() const { return mix.capacity(); }
    const SynthContext& synthContext() const { return context; }
    VoicePool& voicePool() { return pool; }

private:
    void playPreset(int slot, const ISynthSoundfont& soundfont, const ISynthInstPrst& preset, int channel,
                    int key, int velocity);
    void playInstrument(int slot, const ISynthSoundfont& soundfont, const ISynthInstPrst& instrument,
                        int channel, int key, int velocity, const ISynthInstPrst& preset,
                        const ISynthZone& presetZone);
    void applyVoiceGain(Voice& voice);
    void updateVoiceGains();
    template <typename F>
    void forEachVoiceOfChannel(int channel, F&& f);

    void renderChunk(float* const* outputs, int offset, int frames);
    void mixEffects(int frames);
    void applyEffectParameters(const SynthParameters& p);
    void allocateOutputBuffers(int frames);

    ISynthSoundfonts* soundfonts;
    SynthParameters parameters;
    int outputRate = 44100;
    SynthContext context;
    VoicePool pool;
    MixBuffers mix;
    std::atomic<uint32_t> nextVoiceId{0};
    std::recursive_mutex mutex;
    uint32_t noteSerial = 0;
    float* outLeft = nullptr;
    float* outRight = nullptr;
    int outCapacity = 0;
    Reverb reverb;
    Chorus chorus1;
    Chorus chorus2;

    SynthParameters renderParameters;
    bool parametersPending = false;
    unsigned effectPhase = 0;
    int soundingVoices = 0;
    std::atomic<int> spin{0};
};
