#pragma once

#include <juce_graphics/juce_graphics.h>

namespace orvanelle::testhost
{
// The whole X display as the server shows it, child windows of every client included; an
// invalid image with the reason in error when the display cannot be read.
juce::Image grabScreen(juce::String& error);
} // namespace orvanelle::testhost
