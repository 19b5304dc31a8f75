#pragma once

#include "tests/host/CheckReport.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace orvanelle::testhost
{
// Uses the plug-in's editor as a user does, in a real window on the X display: drags a text
// file over it (no highlight), drops the soundfont with the text file (highlight, then the
// soundfont loads), picks a preset, plays the on-screen keyboard (the plug-in sounds) and
// switches through the three modes. Clicks go through xdotool, the drags through the XDND
// protocol from a connection of their own; a screenshot of the editor is written to the
// folder at each step.
void runEditorSession(juce::AudioPluginInstance& plugin, const juce::File& soundfont, const juce::File& folder,
                      CheckReport& report);
} // namespace orvanelle::testhost
