/*
 * Drives the voice pool and the effects from the control side, with each voice operation guarded
 * by the mutex. playNote walks matching presets, their zones, the referenced instruments and their
 * zones by key and velocity ranges, and claims one voice per sample. The pool commits the claimed
 * voices at the end. setParameters updates the locked copy and, through a spin flag, a render-side
 * copy marked pending. The stop, pressure, bend and controller methods filter the active voices by
 * slot, preset, channel and key.
 */
#include "synth/Synth.h"

#include <algorithm>
#include <cmath>
#include <thread>

#include "soundfont/SynthReadInterfaces.h"
#include "synth/AlignedFloats.h"
#include "synth/Generators.h"
#include "synth/ISynthSoundfonts.h"
#include "synth/MidiInterfaces.h"
#include "synth/Voice.h"
#include "synth/VoiceParam.h"

// Construction, configuration and the control side; rendering is in SynthRender.cpp.

namespace
{
bool isMidiValue(int value)
{
    return value >= 0 && value <= 127;
}
} // namespace

Synth::Synth(ISynthSoundfonts* slotTable) : soundfonts(slotTable)
{
    // The pool is bound to the context before any sizing or rate setup.
    pool.init(&context);
    mix.setSize(initialBufferFrames, false);
    allocateOutputBuffers(mix.capacity());
    reverb.setSampleRate(unsigned(outputRate));
    chorus1.setSampleRate(unsigned(outputRate));
    chorus2.setSampleRate(unsigned(outputRate));
    pool.setSampleRate(outputRate);
}

Synth::~Synth()
{
    freeAlignedFloats(outLeft);
    freeAlignedFloats(outRight);
}

// Replaces both buffers, zero-fills them and records their capacity.
void Synth::allocateOutputBuffers(int frames)
{
    freeAlignedFloats(outLeft);
    freeAlignedFloats(outRight);
    outLeft = allocateAlignedFloats(std::size_t(frames));
    outRight = allocateAlignedFloats(std::size_t(frames));
    std::fill(outLeft, outLeft + frames, 0.0f);
    std::fill(outRight, outRight + frames, 0.0f);
    outCapacity = frames;
}

void Synth::setSampleRate(int rate)
{
    // The rate is kept at least 1. All voices stop immediately first, since the wildcard arguments
    // match every voice.
    outputRate = std::max(rate, 1);
    stopVoices(-1, -1, -2, -2, true);
    pool.setSampleRate(outputRate);
    reverb.setSampleRate(unsigned(outputRate));
    chorus1.setSampleRate(unsigned(outputRate));
    chorus2.setSampleRate(unsigned(outputRate));
}

void Synth::setBufferSize(int frames, bool channelOutputs)
{
    mix.setSize(frames, channelOutputs);
    // Reallocation happens only when the mix capacity actually changed; the pool is sized in whole
    // voice blocks.
    if (mix.capacity() == outCapacity)
        return;
    pool.setBufferSize(mix.capacity() / Voice::kBlockFrames);
    allocateOutputBuffers(mix.capacity());
}

void Synth::setPolyphony(int n)
{
    std::lock_guard lock(mutex);
    pool.setPolyphony(n);
    if (!pool.hasVoices())
        soundingVoices = 0;
}

void Synth::setParameters(const SynthParameters& newParameters)
{
    // The old gain is read under the same lock that swaps the parameters, so the comparison below
    // sees a consistent pair.
    double oldGain;
    {
        std::lock_guard lock(mutex);
        oldGain = parameters.gain;
        parameters = newParameters;
    }
    int expected = 0;
    // Spins until it owns the flag, then publishes the render copy and marks it pending before
    // releasing with release ordering.
    while (!spin.compare_exchange_weak(expected, 1, std::memory_order_acquire))
    {
        expected = 0;
        std::this_thread::yield();
    }
    renderParameters = newParameters;
    parametersPending = true;
    spin.store(0, std::memory_order_release);

    pool.setMaxCpuLoad(newParameters.maxCpuLoad);
    context.setTuning(newParameters.tuning, newParameters.temperament, newParameters.temperamentKey);
    context.setDefaultModulatorSet(newParameters.defaultModulatorSet);
    // Written as !(==), so a NaN gain always counts as a change and pushes new gains to the
    // voices.
    if (!(newParameters.gain == oldGain))
        updateVoiceGains();
}

void Synth::applyVoiceGain(Voice& voice)
{
    voice.setGain(float(parameters.gain));
}

void Synth::updateVoiceGains()
{
    std::lock_guard lock(mutex);
    pool.getActiveVoices().forEach([&](Voice& v) { applyVoiceGain(v); });
}

void Synth::playNote(int slot, int presetIndex, int channel, int key, int velocity)
{
    std::lock_guard lock(mutex);
    // The serial advances even for notes that are then rejected. Channel -1 is accepted.
    ++noteSerial;
    if (!isMidiValue(key) || !isMidiValue(velocity) || channel < -1 || channel > 127 || !soundfonts)
        return;
    const ISynthSoundfont* soundfont = soundfonts->getSoundfont(slot);
    if (!soundfont)
        return;
    // Every preset that matches the index, or matches any preset, plays, so one note can start
    // several presets.
    for (int i = 0; i < soundfont->presetCount(); ++i)
    {
        const ISynthInstPrst* preset = soundfont->presetAt(i);
        if (preset && (preset->matchesAnyPreset() || preset->index() == presetIndex))
            playPreset(slot, *soundfont, *preset, channel, key, velocity);
    }
    pool.commitVoices();
}

namespace
{
// The default covers the whole MIDI range 0..127.
struct Range
{
    int low = 0;
    int high = 127;
    bool holds(int value) const { return low <= value && value <= high; }
};

Range rangeOf(const ISynthZone& zone, int generator, Range fallback)
{
    if (!zone.generatorFlags()[generator])
        return fallback;
    const AttributeValue& v = zone.generatorValues()[generator];
    return {v.rangeLow(), v.rangeHigh()};
}

// Calls f for every active zone of the element whose key and velocity ranges hold the note;
// a zone without its own ranges takes those of the global zone.
template <typename F>
void forEachMatchingZone(const ISynthInstPrst& element, int key, int velocity, F&& f)
{
    // A global zone without its own range, or no global zone at all, leaves the full 0..127 range
    // as the fallback.
    const ISynthZone* global = element.globalZone();
    const Range keys = global ? rangeOf(*global, gen::keyRange, {}) : Range{};
    const Range velocities = global ? rangeOf(*global, gen::velRange, {}) : Range{};
    for (int i = 0; i < element.zoneCount(); ++i)
    {
        const ISynthZone* zone = element.zone(i);
        if (!zone || !zone->isActive())
            continue;
        if (rangeOf(*zone, gen::keyRange, keys).holds(key) && rangeOf(*zone, gen::velRange, velocities).holds(velocity))
            f(*zone);
    }
}

int indexOf(const ISynthZone& zone, int generator)
{
    // A zone without the generator yields index 0.
    return zone.generatorFlags()[generator] ? zone.generatorValues()[generator].asUnsigned16() : 0;
}
} // namespace

void Synth::playPreset(int slot, const ISynthSoundfont& soundfont, const ISynthInstPrst& preset, int channel,
                       int key, int velocity)
{
    forEachMatchingZone(preset, key, velocity, [&](const ISynthZone& presetZone) {
        if (const ISynthInstPrst* instrument = soundfont.instrument(indexOf(presetZone, gen::instrument)))
            playInstrument(slot, soundfont, *instrument, channel, key, velocity, preset, presetZone);
    });
}

void Synth::playInstrument(int slot, const ISynthSoundfont& soundfont, const ISynthInstPrst& instrument,
                           int channel, int key, int velocity, const ISynthInstPrst& preset,
                           const ISynthZone& presetZone)
{
    forEachMatchingZone(instrument, key, velocity, [&](const ISynthZone& zone) {
        const ISynthSample* sample = soundfont.sample(indexOf(zone, gen::sampleID));
        if (!sample)
            return;
        sample->prepare();
        // The id is taken before the claim, so a note that finds no free voice still uses one up.
        const uint32_t voiceId = nextVoiceId.fetch_add(1, std::memory_order_relaxed);
        Voice* voice = pool.claimVoice();
        if (!voice)
            return;
        voice->start(slot, &preset, &presetZone, &instrument, &zone, sample, channel, key, velocity, 0,
                     unsigned(outputRate), int(voiceId), int(noteSerial));
        applyVoiceGain(*voice);
    });
}

// Slot and preset use -1 as the wildcard, while channel and key use -2, because -1 is an accepted
// channel.
void Synth::stopVoices(int slot, int presetIndex, int channel, int key, bool immediately)
{
    std::lock_guard lock(mutex);
    pool.getActiveVoices().forEach([&](Voice& v) {
        const VoiceParam& p = v.parameters();
        if ((slot == -1 || p.soundfontSlot() == slot) && (presetIndex == -1 || p.presetIndex() == presetIndex) &&
            (channel == -2 || p.channel() == channel) && (key == -2 || p.key() == key))
            v.release(immediately);
    });
}

bool Synth::isSoundfontUsed(int slot)
{
    std::lock_guard lock(mutex);
    bool used = false;
    pool.getActiveVoices().forEach([&](Voice& v) { used = used || v.parameters().soundfontSlot() == slot; });
    return used;
}

template <typename F>
void Synth::forEachVoiceOfChannel(int channel, F&& f)
{
    std::lock_guard lock(mutex);
    pool.getActiveVoices().forEach([&](Voice& v) {
        if (v.parameters().channel() == channel)
            f(v.parameters());
    });
}

void Synth::setPolyPressure(int channel, int key, int value)
{
    if (!isMidiValue(key))
        return;
    forEachVoiceOfChannel(channel, [&](VoiceParam& p) {
        if (p.key() == key)
            p.setPolyPressure(value);
    });
}

void Synth::setChannelPressure(int channel, int value)
{
    forEachVoiceOfChannel(channel, [&](VoiceParam& p) { p.setChannelPressure(value); });
}

void Synth::setPitchBend(int channel, float bend)
{
    forEachVoiceOfChannel(channel, [&](VoiceParam& p) { p.setPitchBend(bend); });
}

void Synth::setController(int channel, int number, int value)
{
    if (!isMidiValue(number))
        return;
    std::lock_guard lock(mutex);
    forEachVoiceOfChannel(channel, [&](VoiceParam& p) { p.setController(number, value); });
    // Controller 120 silences the channel's voices at once, and controller 123 releases them
    // normally.
    if (number == 120)
        stopVoices(-1, -1, channel, -2, true);
    else if (number == 123)
        stopVoices(-1, -1, channel, -2, false);
}

void Synth::setMidiParameter(int channel, int number, int value, bool isRpn, int kind)
{
    // Only RPN 0 with a combined data value is handled. The MSB gives semitones and the LSB
    // hundredths; for example, (2 << 7) | 50 = 306 gives 2.5 semitones.
    if (!isRpn || number != 0 || kind != int(MidiParameterKind::dataMsbLsb) || value < 0)
        return;
    const float range = float(value & 0x7F) * 0.01f + float(value >> 7);
    forEachVoiceOfChannel(channel, [&](VoiceParam& p) { p.setPitchBendRange(range); });
}
