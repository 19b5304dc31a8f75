#pragma once

#include "plugin/PluginEngine.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_audio_utils/juce_audio_utils.h>

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

class PluginSoundfont;

// The audio processor a host creates for each plug-in instance, the same in every format:
// its buses, the 12 host parameters, the engine with every synthesiser object, the keyboard
// state the on-screen keyboard shares, the loading pool and the user settings, and the values
// the audio callback publishes for the editor.
//
// Over-aligned through the engine's queue indexes, which sit on cache lines of their own.
class PluginProcessor : public juce::AudioProcessor, public juce::ChangeBroadcaster, public juce::Timer
{
public:
    static constexpr int channelCount = PluginEngine::channelCount;
    // Output buses: 0 main, 1 to 16 the MIDI channels, 17 effects.
    static constexpr int mainBus = 0;
    static constexpr int firstChannelBus = 1;
    static constexpr int effectsBus = 17;
    static constexpr int busCount = 18;
    static constexpr int minimumBlockSize = 64;
    static constexpr int defaultPolyphony = 1024;

    // The host parameters in layout order, which is also the order of rawParameters.
    enum Parameter
    {
        gain,
        reverbLevel,
        reverbSize,
        reverbWidth,
        reverbDamping,
        chorusLevel,
        chorusDepth,
        chorusFrequency,
        transpose,
        tuning,
        temperament,
        temperamentKey,
        parameterCount
    };
    static constexpr std::array<const char*, parameterCount> parameterIds{
        "gain",        "reverbLevel", "reverbSize",      "reverbWidth", "reverbDamping", "chorusLevel",
        "chorusDepth", "chorusFrequency", "transpose", "tuning",      "temperament",   "temperamentKey"};

    PluginProcessor();
    ~PluginProcessor() override;

    const juce::String getName() const override;
    void prepareToPlay(double rate, int maximumBlockSize) override;
    void releaseResources() override;
    void processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlock;
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return true; }
    bool producesMidi() const override { return false; }
    bool supportsMPE() const override { return true; }
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override { return true; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram(int) override {}
    const juce::String getProgramName(int) override { return {}; }
    void changeProgramName(int, const juce::String&) override {}
    void getStateInformation(juce::MemoryBlock& destination) override;
    void setStateInformation(const void* data, int size) override;
    bool isBusesLayoutSupported(const BusesLayout& layout) const override;

    // Every 500 ms: frees retired soundfont slots and re-posts presets the queue had no room for.
    void timerCallback() override;

    // Message thread, or a restore on the host's thread. Rebuilds the synthesiser at the last
    // rate and block size once prepared; the synthesiser limits the number.
    void setPolyphony(int voices);
    int getPolyphony() const { return polyphony; }
    // The block size the synthesiser was last prepared for (at least 64).
    int getPreparedBlockSize() const { return blockSize; }

    // Loads a soundfont on the pool's thread; returns at once. Only the newest request's
    // result is installed; a failure sets errorText and the current soundfont plays on.
    void loadSoundfont(const juce::File& file);
    // Installs a load result (loading or restoring thread): the handle goes to the engine,
    // then path and handle are recorded; a null handle only sets the error text. A refused
    // install sets its own text. A success adds the path to the recent files.
    void setSoundfont(std::shared_ptr<PluginSoundfont> handle, const juce::String& path, juce::String text);

    static juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

    PluginEngine engine;

    // Published by the audio thread at the end of each block; read by the editor without a lock.
    std::array<std::atomic<int>, channelCount> channelPresets;
    std::array<std::atomic<int>, channelCount> noteOnCounters;
    std::atomic<int> activeVoices{0};
    std::atomic<float> cpuLoad{0.0f};

    juce::AudioProcessorValueTreeState parameterState;
    juce::MidiKeyboardState keyboardState;
    juce::ThreadPool pool;
    juce::ApplicationProperties settings;

    // Guards soundfontPath, soundfont and errorText; never taken on the audio thread.
    juce::CriticalSection soundfontLock;
    juce::String soundfontPath;
    std::shared_ptr<PluginSoundfont> soundfont;
    juce::String errorText; // English
    std::atomic<bool> loading{false};
    std::atomic<int> loadRequestId{0};

    // Whether a saved state carries the soundfont's bytes: set by the editor and by restores,
    // read by saves, which hosts may run on threads of their own.
    std::atomic<bool> storeSoundfont{false};
    std::atomic<bool> multipleOutputs{false};

private:
    static BusesProperties makeBuses();
    static std::unique_ptr<juce::AudioParameterInt> makePercentParameter(const juce::String& id,
                                                                         const juce::String& name);
    static int roundSampleRate(double rate);
    void configureSynth();
    void applyChangedParameters();
    // Builds the 36-entry output table; channel and effects pairs the user has not chosen are
    // silenced and left out.
    void mapOutputs(juce::AudioBuffer<float>& buffer, float** outputs);
    // Runs install and clears `loading` when requestId is still the newest request, all
    // under installMutex; false, doing nothing, for a stale request.
    bool installIfNewest(int requestId, const std::function<void()>& install);

    // Makes a request's newest-check and its install one step. Outermost of our locks:
    // taken before the engine mutex and soundfontLock, never while a cache lock is held.
    std::mutex installMutex;
    // Serialises the rebuilds of the synthesiser (prepareToPlay, and setPolyphony from the
    // editor or a restore): two at once would let one resume processing amid the other.
    // Taken before the callback lock, never on the audio thread.
    std::mutex configureMutex;
    std::atomic<int> polyphony{defaultPolyphony};
    bool prepared = false;
    double sampleRate = 48000.0;
    int blockSize = 512;
    std::array<std::atomic<float>*, parameterCount> rawParameters{};
    // Compared as bit patterns: NaN never equals a real value, so it forces a resend.
    std::array<float, parameterCount> appliedParameters{};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(PluginProcessor)
};
