#pragma once

#include "tests/host/CheckReport.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace orvanelle::testhost
{
// Prints the buses and parameters as the host sees them.
void describePlugin(juce::AudioPluginInstance& plugin);

// What a host relies on: the buses and their layouts, the parameters with their ranges,
// rendering with MIDI and automation, and the state carried into a second instance
// (made by createAnother, loaded the same way).
void checkBuses(juce::AudioPluginInstance& plugin, CheckReport& report);
void checkParameters(juce::AudioPluginInstance& plugin, CheckReport& report);
void checkRendering(juce::AudioPluginInstance& plugin, CheckReport& report);
void checkStateRoundTrip(juce::AudioPluginInstance& plugin, juce::AudioPluginInstance& other, CheckReport& report);
} // namespace orvanelle::testhost
