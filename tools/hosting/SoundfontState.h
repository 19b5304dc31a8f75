#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace orvanelle::hosting
{
// The plug-in's own state (the tree its processor saves: "OrvanellePlugin" with a
// "Soundfont" child) changed to name the soundfont file at path, without stored bytes; the
// rest is kept but for the top-level properties given ("mode", "polyphony" ...), which are
// set. A state that cannot be read gives one holding only these.
juce::MemoryBlock withSoundfont(const juce::MemoryBlock& state, const juce::String& path,
                                const juce::NamedValueSet& properties = {});
} // namespace orvanelle::hosting
