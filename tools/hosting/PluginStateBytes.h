#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace orvanelle::hosting
{
// The plug-in's own state inside what JUCE's hosting classes save and restore for it. VST3
// keeps it as the component state, in base64 inside JUCE's XML, with the client's private
// trailer after it; LV2 keeps it as a base64 text property of a Turtle state.

// The plug-in's own state bytes; empty when the instance saved none or in a form not known.
juce::MemoryBlock getPluginState(juce::AudioPluginInstance& plugin);

// Restores the plug-in's own state bytes through the instance's format; false for a format
// other than VST3 and LV2.
bool setPluginState(juce::AudioPluginInstance& plugin, const juce::MemoryBlock& state);

// The Turtle text of an LV2 state holding the plug-in's own state and nothing else. The
// subject is the state's URI: empty, it is the file the text is read from (as jalv's -l wants).
juce::String lv2StateText(const juce::String& subject, const juce::String& pluginUri, const juce::MemoryBlock& state);
} // namespace orvanelle::hosting
