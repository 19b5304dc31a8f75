#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace orvanelle::hosting
{
// Loads a VST3 or LV2 bundle through JUCE's hosting classes, the format chosen by the
// bundle's extension. Returns null with the reason in error.
std::unique_ptr<juce::AudioPluginInstance> loadPlugin(const juce::File& bundle, double sampleRate, int blockSize,
                                                      juce::String& error);
} // namespace orvanelle::hosting
