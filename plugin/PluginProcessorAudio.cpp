// The audio callback: outputs mapped onto the synthesiser's table, parameters and engine
// commands applied, the block rendered in segments cut at the MIDI events, values published.

#include "plugin/PluginProcessor.h"

#include "plugin/Temperaments.h"
#include "synth/MidiProcessor.h"
#include "synth/ScopedFlushDenormals.h"
#include "synth/Synth.h"
#include "synth/SynthChannels.h"
#include "synth/SynthSoundfontSet.h"

#include <chrono>
#include <cstring>

namespace
{
// The steady clock keeps counting forward even when the wall clock is changed, so the load
// measured from it cannot go negative.
int64_t nowNanoseconds()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Parameters are compared by their bits, not their values. A NaN that stays NaN counts as
// unchanged, and a change from 0.0 to -0.0 counts as a change.
uint32_t bitsOf(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// A note-on with velocity 0 is a note-off and is not counted. The size check keeps data[2] inside
// the message.
bool isCountedNoteOn(const uint8_t* data, int size)
{
    return size >= 3 && (data[0] & 0xF0) == 0x90 && data[2] != 0;
}
} // namespace

void PluginProcessor::processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    const ScopedFlushDenormals denormals;
    const int n = buffer.getNumSamples();

    // Without a stereo main bus and at least two buffer channels, the block is output as silence.
    if (getBusCount(false) == 0 || getBus(false, mainBus)->getNumberOfChannels() != 2
        || buffer.getNumChannels() < 2)
    {
        buffer.clear();
        return;
    }

    float* outputs[Synth::outputCount];
    mapOutputs(buffer, outputs);

    // With the last argument true, notes played on the on-screen keyboard are merged into midi, so
    // they are rendered and counted like host events.
    keyboardState.processNextMidiBuffer(midi, 0, n, true);
    applyChangedParameters();

    const int64_t blockStart = nowNanoseconds();
    Synth& synth = engine.getSynth();
    synth.setCpuLimitEnabled(!isNonRealtime());
    // Queued engine commands and release updates are applied before any sample of this block is
    // rendered.
    engine.processCommands();
    engine.getSoundfontSet().updateReleases(synth);

    int position = 0;
    // Each segment starts at position in every output that is not null: an event at sample 100,
    // with position at 0, renders 100 samples and moves position to 100.
    const auto renderUpTo = [&](int end) {
        float* segment[Synth::outputCount];
        for (int i = 0; i < Synth::outputCount; ++i)
            segment[i] = outputs[i] ? outputs[i] + position : nullptr;
        synth.render(segment, end - position);
        position = end;
    };

    MidiProcessor& midiProcessor = engine.getMidiProcessor();
    for (const auto event : midi)
    {
        // Positions are clamped to 0..n. Several events at one position render nothing between
        // them.
        const int at = std::max(std::min(event.samplePosition, n), 0);
        if (at > position)
            renderUpTo(at);
        if (isCountedNoteOn(event.data, event.numBytes))
            noteOnCounters[event.data[0] & 0x0F].fetch_add(1, std::memory_order_relaxed);
        midiProcessor.processMessage(event.data, static_cast<size_t>(event.numBytes));
    }
    if (position < n)
        renderUpTo(n);

    activeVoices.store(synth.activeVoiceCount(), std::memory_order_relaxed);
    const bool playing = engine.playingSlot() >= 0;
    // Each channel's published preset is -1 when no slot is playing.
    for (int c = 0; c < channelCount; ++c)
        channelPresets[static_cast<size_t>(c)].store(playing ? engine.getSynthChannels().getChannelPreset(c) : -1,
                                                     std::memory_order_relaxed);

    if (n > 0)
    {
        // Load is render time divided by block length. 512 samples at 48000 Hz last 10.67 ms, so
        // 2.67 ms of work gives 0.25. The published value moves a tenth of the way toward each new
        // reading.
        const double elapsed = static_cast<double>(nowNanoseconds() - blockStart) / 1.0e9;
        const float load = static_cast<float>(engine.getRoundedSampleRate() * elapsed / n);
        cpuLoad.store(0.9f * cpuLoad.load(std::memory_order_relaxed) + 0.1f * load, std::memory_order_relaxed);
    }

    // Buffer channels past the declared outputs are cleared.
    for (int ch = getTotalNumOutputChannels(); ch < buffer.getNumChannels(); ++ch)
        buffer.clear(ch, 0, n);
    // No MIDI is passed on to the host.
    midi.clear();
}

void PluginProcessor::mapOutputs(juce::AudioBuffer<float>& buffer, float** outputs)
{
    // The synthesiser gets null for every output that no bus provides.
    std::fill(outputs, outputs + Synth::outputCount, nullptr);
    outputs[Synth::mainLeft] = buffer.getWritePointer(0);
    outputs[Synth::mainRight] = buffer.getWritePointer(1);

    const bool separate = multipleOutputs.load(std::memory_order_relaxed);
    const int busTotal = std::min(getBusCount(false), busCount);
    int firstChannel = 0;
    for (int b = 0; b < busTotal; ++b)
    {
        // Bus b starts at channel firstChannel, which is the sum of the widths of all earlier
        // buses, skipped ones included. With a stereo main bus, bus 1 gets channels 2 and 3.
        const int width = getBus(false, b)->getNumberOfChannels();
        if (b > mainBus && width == 2 && firstChannel + 1 < buffer.getNumChannels())
        {
            const bool effects = b == effectsBus;
            const int left = effects ? Synth::effectsLeft : Synth::channelLeftBase + b - firstChannelBus;
            const int right = effects ? Synth::effectsRight : Synth::channelRightBase + b - firstChannelBus;
            if (separate)
            {
                outputs[left] = buffer.getWritePointer(firstChannel);
                outputs[right] = buffer.getWritePointer(firstChannel + 1);
            }
            else
            {
                // With separate outputs off, these buses are cleared so the host does not get
                // stale data on them.
                buffer.clear(firstChannel, 0, buffer.getNumSamples());
                buffer.clear(firstChannel + 1, 0, buffer.getNumSamples());
            }
        }
        firstChannel += width;
    }
}

void PluginProcessor::applyChangedParameters()
{
    std::array<float, parameterCount> values;
    bool changed = false;
    for (size_t i = 0; i < values.size(); ++i)
    {
        values[i] = rawParameters[i]->load(std::memory_order_relaxed);
        changed = changed || bitsOf(values[i]) != bitsOf(appliedParameters[i]);
    }
    // The synthesiser's parameters are set only in a block where some value has changed.
    if (!changed)
        return;

    const auto rounded = [&](Parameter p) { return juce::roundToInt(values[p]); };
    SynthParameters p;
    p.chorusLevel = rounded(chorusLevel);
    p.chorusDepth = rounded(chorusDepth);
    p.chorusFrequency = rounded(chorusFrequency);
    p.reverbLevel = rounded(reverbLevel);
    p.reverbSize = rounded(reverbSize);
    p.reverbWidth = rounded(reverbWidth);
    p.reverbDamping = rounded(reverbDamping);
    p.gain = static_cast<double>(values[gain]);
    // Tuning is passed in tenths: 1.24 becomes 12.
    p.tuning = juce::roundToInt(values[tuning] * 10.0f);
    // A corrupt state can hold values no host control reaches: clamp to the table.
    const auto& temperaments = getTemperaments();
    const int row = juce::jlimit(0, static_cast<int>(temperaments.size()) - 1, rounded(temperament));
    const auto& offsets = temperaments[static_cast<size_t>(row)].offsets;
    std::copy(offsets.begin(), offsets.end(), std::begin(p.temperament));
    // The key is clamped to 0..11 for the same reason as the row above.
    p.temperamentKey = juce::jlimit(0, 11, rounded(temperamentKey));
    p.defaultModulatorSet = 1;
    p.maxCpuLoad = 60;

    engine.getSynth().setParameters(p);
    engine.getSynthChannels().transposition = rounded(transpose);
    // Values are recorded only once they have been applied, so they count as changed until then.
    appliedParameters = values;
}
