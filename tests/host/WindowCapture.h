#pragma once

#include <juce_graphics/juce_graphics.h>

#include <X11/Xlib.h>

namespace orvanelle::testhost
{
// What the X server shows of a window (with the windows above it, as a user sees it),
// taken from the root window; invalid when the window is not on the screen.
juce::Image captureWindow(Display* display, Window window);
} // namespace orvanelle::testhost
