#pragma once

#include <juce_graphics/juce_graphics.h>

// The one typeface of the window's texts. The framework has no font fallback here, so a
// single face must hold Latin, Cyrillic, Japanese, Korean and Chinese: a pan-CJK sans face is
// looked for by family name among the fonts the framework scans, then as the font collection
// file that Debian installs (the framework's scan skips collections). While an object lives,
// that face is the default sans-serif face of every text the framework draws; with none found
// the framework's own default stays.
//
// Shared by the open editors through juce::SharedResourcePointer, so the face is loaded once
// and released with the last editor.
class InterfaceTypeface
{
public:
    InterfaceTypeface();
    ~InterfaceTypeface();
    InterfaceTypeface(const InterfaceTypeface&) = delete;
    InterfaceTypeface& operator=(const InterfaceTypeface&) = delete;

    // A font of the interface face. Bold needs the face's own bold member, which the default
    // face cannot give.
    juce::Font makeFont(float height, bool bold) const;

    // The family in use; empty when none of the candidates was found.
    juce::String getFamilyName() const;

private:
    juce::Typeface::Ptr regular, bold;
};
