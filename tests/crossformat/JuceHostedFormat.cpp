// VST3 and LV2 instances on JUCE's hosting classes.

#include "tests/crossformat/HostedFormat.h"

#include "tools/hosting/HostedPlugin.h"
#include "tools/hosting/PluginStateBytes.h"

namespace crossformat
{
namespace
{
// Shared by loadPlugin and prepareToPlay, so the instance is loaded and prepared at the same rate
// and block size.
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;

class JuceHostedFormat final : public HostedFormat
{
public:
    explicit JuceHostedFormat(std::unique_ptr<juce::AudioPluginInstance> instance) : plugin(std::move(instance))
    {
        // Buses are enabled before prepareToPlay, so the channel count read for the buffer
        // includes every output.
        plugin->enableAllBuses(); // every output is listened to
        plugin->setRateAndBufferSizeDetails(sampleRate, blockSize);
        plugin->prepareToPlay(sampleRate, blockSize);
        // At least two channels, so a plug-in that reports fewer outputs still renders into a
        // stereo buffer.
        buffer.setSize(std::max(2, plugin->getTotalNumOutputChannels()), blockSize);
    }

    ~JuceHostedFormat() override { plugin->releaseResources(); }

    juce::MemoryBlock saveState() override { return orvanelle::hosting::getPluginState(*plugin); }

    void restoreState(const juce::MemoryBlock& state) override
    {
        orvanelle::hosting::setPluginState(*plugin, state);
        // 50 ms of message loop, one silent block and 50 ms more: the same sequence the CLAP side
        // runs with timers.
        juce::MessageManager::getInstance()->runDispatchLoopUntil(50);
        render({});
        juce::MessageManager::getInstance()->runDispatchLoopUntil(50);
    }

    float notePeak() override
    {
        juce::MidiBuffer on;
        // JUCE counts channels from 1, so this is the CLAP side's channel 0; velocity 100 of 127
        // is about 0.79, close to its 0.8.
        on.addEvent(juce::MidiMessage::noteOn(1, 60, juce::uint8(100)), 0);
        float peak = render(on);
        for (int block = 0; block < 20; ++block)
            peak = std::max(peak, render({}));
        juce::MidiBuffer off;
        off.addEvent(juce::MidiMessage::allSoundOff(1), 0);
        render(off);
        return peak;
    }

private:
    float render(const juce::MidiBuffer& events)
    {
        buffer.clear();
        // A copy, because processBlock takes the MIDI buffer by non-const reference.
        juce::MidiBuffer midi(events);
        plugin->processBlock(buffer, midi);
        // The largest absolute sample over every channel of the block.
        return buffer.getMagnitude(0, blockSize);
    }

    std::unique_ptr<juce::AudioPluginInstance> plugin;
    juce::AudioBuffer<float> buffer;
};
} // namespace

std::unique_ptr<HostedFormat> openJuceFormat(const juce::File& bundle, std::string& error)
{
    juce::String reason;
    auto plugin = orvanelle::hosting::loadPlugin(bundle, sampleRate, blockSize, reason);
    if (plugin == nullptr)
    {
        error = reason.toStdString();
        return nullptr;
    }
    return std::make_unique<JuceHostedFormat>(std::move(plugin));
}
} // namespace crossformat
