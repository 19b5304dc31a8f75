/*
 * Sets up the host-facing processor: buses and parameters are built once at construction, and
 * configureSynth configures the synthesiser from both prepareToPlay and setPolyphony, each under
 * configureMutex. prepared stays false until the first prepare, so a polyphony set earlier is only
 * stored and takes effect then. A 500 ms timer hands housekeeping to the engine, and the
 * destructor stops that timer and waits for the loading pool before the members are destroyed.
 */
#include "plugin/PluginProcessor.h"

#include "editor/PluginEditor.h"

#include "plugin/Temperaments.h"
#include "plugin/TranslationState.h"
#include "plugin/UserSettings.h"
#include "synth/Synth.h"

#include <limits>

juce::AudioProcessor::BusesProperties PluginProcessor::makeBuses()
{
    const auto stereo = juce::AudioChannelSet::stereo();
    // Only the main bus starts enabled; the 16 channel buses and the effects bus are declared
    // disabled, and all their names are translated once, here.
    auto buses = BusesProperties().withOutput(translateText("PluginProcessor", "Main"), stereo, true);
    for (int n = 1; n <= channelCount; ++n)
        buses = buses.withOutput(translateText("PluginProcessor", "Channel %1").replace("%1", juce::String(n)), stereo, false);
    return buses.withOutput(translateText("PluginProcessor", "Effects"), stereo, false);
}

PluginProcessor::PluginProcessor()
    : juce::AudioProcessor(makeBuses()),
      parameterState(*this, nullptr, "Parameters", createParameterLayout()),
      pool(1)
{
    for (auto& preset : channelPresets)
        preset.store(-1, std::memory_order_relaxed);
    for (auto& counter : noteOnCounters)
        counter.store(0, std::memory_order_relaxed);
    for (int i = 0; i < parameterCount; ++i)
        rawParameters[static_cast<size_t>(i)] = parameterState.getRawParameterValue(parameterIds[static_cast<size_t>(i)]);
    appliedParameters.fill(std::numeric_limits<float>::quiet_NaN());
    settings.setStorageParameters(getSettingsOptions());
    // Called right after the storage parameters are set, so the settings are opened during
    // construction.
    settings.getUserSettings();
    startTimer(500);
}

PluginProcessor::~PluginProcessor()
{
    stopTimer();
    // A load that is running discards its result; queued ones never start.
    ++loadRequestId;
    pool.removeAllJobs(true, -1);
}

const juce::String PluginProcessor::getName() const
{
    return "Orvanelle";
}

std::unique_ptr<juce::AudioParameterInt> PluginProcessor::makePercentParameter(const juce::String& id,
                                                                              const juce::String& name)
{
    // An integer from 0 to 100 with default 0, under version 1 of its id.
    return std::make_unique<juce::AudioParameterInt>(juce::ParameterID{id, 1}, name, 0, 100, 0,
                                                     juce::AudioParameterIntAttributes().withLabel("%"));
}

juce::AudioProcessorValueTreeState::ParameterLayout PluginProcessor::createParameterLayout()
{
    using juce::ParameterID;
    juce::AudioProcessorValueTreeState::ParameterLayout layout;

    // Gain runs from -50 to 50 dB in 0.1 dB steps, default 0 dB, with a linear skew of 1.
    layout.add(std::make_unique<juce::AudioParameterFloat>(
        ParameterID{"gain", 1}, translateText("PluginProcessor", "Gain"), juce::NormalisableRange<float>(-50.0f, 50.0f, 0.1f, 1.0f), 0.0f,
        juce::AudioParameterFloatAttributes().withLabel("dB")));

    layout.add(std::make_unique<juce::AudioProcessorParameterGroup>(
        "reverb", translateText("PluginProcessor", "Reverb"), "|", makePercentParameter("reverbLevel", translateText("PluginProcessor", "Reverb level")),
        makePercentParameter("reverbSize", translateText("PluginProcessor", "Reverb size")),
        makePercentParameter("reverbWidth", translateText("PluginProcessor", "Reverb width")),
        makePercentParameter("reverbDamping", translateText("PluginProcessor", "Reverb damping"))));

    layout.add(std::make_unique<juce::AudioProcessorParameterGroup>(
        "chorus", translateText("PluginProcessor", "Chorus"), "|", makePercentParameter("chorusLevel", translateText("PluginProcessor", "Chorus level")),
        makePercentParameter("chorusDepth", translateText("PluginProcessor", "Chorus depth")),
        makePercentParameter("chorusFrequency", translateText("PluginProcessor", "Chorus frequency"))));

    // The choice texts are fixed here: a later language change does not rename them.
    juce::StringArray temperamentNames;
    for (size_t i = 0; i < getTemperaments().size(); ++i)
        temperamentNames.add(getTemperamentName(i));
    // Choice indexes 0 to 11 start at C, which is also the default.
    const juce::StringArray keyNames{"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};

    layout.add(std::make_unique<juce::AudioProcessorParameterGroup>(
        "tuning", translateText("PluginProcessor", "Tuning"), "|",
        std::make_unique<juce::AudioParameterInt>(ParameterID{"transpose", 1}, translateText("PluginProcessor", "Transposition"), -24, 24,
                                                  0, juce::AudioParameterIntAttributes().withLabel(translateText("PluginProcessor", "semitones"))),
        std::make_unique<juce::AudioParameterFloat>(
            ParameterID{"tuning", 1}, translateText("PluginProcessor", "Reference pitch"),
            juce::NormalisableRange<float>(400.0f, 480.0f, 0.1f, 1.0f), 440.0f,
            juce::AudioParameterFloatAttributes().withLabel("Hz")),
        std::make_unique<juce::AudioParameterChoice>(ParameterID{"temperament", 1}, translateText("PluginProcessor", "Temperament"),
                                                     temperamentNames, 0),
        std::make_unique<juce::AudioParameterChoice>(ParameterID{"temperamentKey", 1},
                                                     translateText("PluginProcessor", "Temperament key"), keyNames, 0)));
    return layout;
}

int PluginProcessor::roundSampleRate(double rate)
{
    // Rounds half up: 44099.6 gives 44100; a rate below 0.5, such as 0, rounds to 0 and falls back
    // to 48000.
    const int rounded = static_cast<int>(rate + 0.5);
    return rounded == 0 ? 48000 : rounded;
}

void PluginProcessor::configureSynth()
{
    const int rate = roundSampleRate(sampleRate);
    engine.setRoundedSampleRate(rate);
    Synth& synth = engine.getSynth();
    synth.setSampleRate(rate);
    synth.setBufferSize(blockSize, true);
    synth.setPolyphony(polyphony);
}

void PluginProcessor::prepareToPlay(double rate, int maximumBlockSize)
{
    const std::lock_guard<std::mutex> lock(configureMutex);
    sampleRate = rate;
    // A host maximum of 32 samples still prepares the synthesiser for 64.
    blockSize = std::max(maximumBlockSize, minimumBlockSize);
    configureSynth();
    // From here on setPolyphony rebuilds at once instead of only storing the count.
    prepared = true;
    // Marks every parameter as unsent, so the next block treats all of them as changed for the
    // rebuilt synthesiser.
    appliedParameters.fill(std::numeric_limits<float>::quiet_NaN());
}

void PluginProcessor::releaseResources()
{
    // Channel 0 clears the held notes on every channel of the shared keyboard state.
    keyboardState.allNotesOff(0);
}

void PluginProcessor::setPolyphony(int voices)
{
    {
        const std::lock_guard<std::mutex> lock(configureMutex);
        // An unchanged count returns before the rebuild and before any change message.
        if (voices == polyphony)
            return;
        polyphony = voices;
        if (prepared)
        {
            // Holds the callback lock: no block runs while the synthesiser is rebuilt.
            suspendProcessing(true);
            configureSynth();
            suspendProcessing(false);
        }
    }
    // Sent after the lock is released, so listeners run without configureMutex held.
    sendChangeMessage();
}

bool PluginProcessor::isBusesLayoutSupported(const BusesLayout& layout) const
{
    const auto stereo = juce::AudioChannelSet::stereo();
    // The main output must be exactly stereo, an input bus is accepted only with no channels, and
    // every other output bus must be either disabled or stereo.
    if (layout.getMainOutputChannelSet() != stereo)
        return false;
    if (!layout.inputBuses.isEmpty() && layout.getMainInputChannelSet().size() != 0)
        return false;
    for (int b = 1; b < layout.outputBuses.size(); ++b)
    {
        const auto& set = layout.outputBuses.getReference(b);
        if (set.size() > 0 && set != stereo)
            return false;
    }
    return true;
}

void PluginProcessor::timerCallback()
{
    engine.timerTick();
}

juce::AudioProcessorEditor* PluginProcessor::createEditor()
{
    // The caller takes ownership of the returned editor.
    return new PluginEditor(*this);
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new PluginProcessor();
}
