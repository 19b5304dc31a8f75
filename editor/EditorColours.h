#pragma once

#include <juce_graphics/juce_graphics.h>

// The colours of the editor window beyond those its look-and-feel sets on the widgets.
namespace editorColours
{
// Every active or selected state: toggled buttons, selected rows, knob arcs, pressed keys,
// activity lights, the loading text and the drop highlight.
inline const juce::Colour accent{0xffff8234};
// Panel titles, channel numbers, the status line and hints.
inline const juce::Colour secondaryText{0xff9a9a9a};
inline const juce::Colour errorText{0xffff5050};
inline const juce::Colour text{0xffe6e6e6};
inline const juce::Colour windowBackground{0xff323232};
// The header band and the panels.
inline const juce::Colour bandBackground{0xff282828};
inline const juce::Colour darkBackground{0xff191919};
inline const juce::Colour outline{0xff5a5a5a};
} // namespace editorColours
