#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace orvanelle::testhost
{
// Opens the plug-in's editor in a desktop window, waits until the display shows it painted
// (its background and accent colours inside its bounds), writes a screenshot of the display
// to screenshot, then closes the editor before the window and the window before returning.
// False, with the reason printed, when the editor does not appear.
bool checkEditorWindow(juce::AudioPluginInstance& plugin, const juce::File& screenshot);
} // namespace orvanelle::testhost
