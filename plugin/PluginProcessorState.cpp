// The state a host stores in its project: parameters, voice count, outputs, preset mode and
// choices, and the soundfont's path.

#include "plugin/PluginProcessor.h"

namespace
{
const juce::Identifier rootType{"OrvanellePlugin"};
const juce::Identifier soundfontType{"Soundfont"};

juce::String joinChannelPrograms(const PluginEngine& engine)
{
    juce::StringArray pieces;
    for (int c = 0; c < PluginEngine::channelCount; ++c)
        pieces.add(juce::String(engine.getChannelProgram(c)));
    return pieces.joinIntoString(",");
}

ProgramMode modeFromState(int value)
{
    return value == 1 ? ProgramMode::sixteenChannels : value == 2 ? ProgramMode::mpe : ProgramMode::onePreset;
}
} // namespace

void PluginProcessor::getStateInformation(juce::MemoryBlock& destination)
{
    juce::ValueTree root(rootType);
    root.setProperty("version", 1, nullptr);
    root.appendChild(parameterState.copyState(), nullptr);
    root.setProperty("polyphony", polyphony, nullptr);
    root.setProperty("multipleOutputs", multipleOutputs.load(), nullptr);
    root.setProperty("mode", static_cast<int>(engine.getMode()), nullptr);
    root.setProperty("program", engine.getProgram(), nullptr);
    root.setProperty("channelPrograms", joinChannelPrograms(engine), nullptr);

    juce::ValueTree soundfontTree(soundfontType);
    {
        const juce::ScopedLock lock(soundfontLock);
        soundfontTree.setProperty("path", soundfontPath, nullptr);
    }
    soundfontTree.setProperty("stored", storeSoundfont, nullptr);
    root.appendChild(soundfontTree, nullptr);

    destination.reset();
    juce::MemoryOutputStream stream(destination, false);
    root.writeToStream(stream);
}

void PluginProcessor::setStateInformation(const void* data, int size)
{
    if (data == nullptr || size <= 0)
        return;
    const auto root = juce::ValueTree::readFromData(data, static_cast<size_t>(size));
    if (!root.isValid() || root.getType() != rootType)
        return;

    const auto parameters = root.getChildWithName(parameterState.state.getType());
    if (parameters.isValid())
        parameterState.replaceState(parameters);
    setPolyphony(root.getProperty("polyphony", defaultPolyphony));
    multipleOutputs = static_cast<bool>(root.getProperty("multipleOutputs", false));
    ++loadRequestId;

    const auto soundfontTree = root.getChildWithName(soundfontType);
    storeSoundfont = soundfontTree.getProperty("stored", false);
    {
        const juce::ScopedLock lock(soundfontLock);
        soundfontPath = soundfontTree.getProperty("path", juce::String()).toString();
    }
    loading = false;

    engine.setMode(modeFromState(root.getProperty("mode", 0)));
    engine.setProgram(root.getProperty("program", 0));
    const auto pieces = juce::StringArray::fromTokens(root.getProperty("channelPrograms", juce::String()).toString(),
                                                      ",", "");
    for (int c = 0; c < PluginEngine::channelCount; ++c)
        engine.setChannelProgram(c, c < pieces.size() ? pieces[c].getIntValue() : -1);
    sendChangeMessage();
}
