#pragma once

#include <juce_core/juce_core.h>

namespace orvanelle::testhost
{
// Writes an LV2 state file (for jalv's -l) in which the plug-in of the bundle plays the
// soundfont in the sixteen-channel mode; the rest of the state is the plug-in's fresh one.
// Returns the exit status, the reason printed on failure.
int writeLv2StateFile(const juce::File& bundle, const juce::File& soundfont, const juce::File& output);
} // namespace orvanelle::testhost
