#pragma once

#include <juce_graphics/juce_graphics.h>

#include <string>

// The texts the editor builds from the processor's state, in the current language. Pure
// functions of what the editor has read, so each case can be checked on its own.

// "bank:number name" with both numbers padded to three digits (key 130 reads "001:002 ...");
// a null name (the soundfont has no such preset) gives the translated "(no preset)".
juce::String formatPresetLabel(int key, const std::string* name);

// A loading error (English) in the current language: the known texts whole, the two texts
// with a file name or an index by their pattern, anything else as it stands.
juce::String translateLoadError(const juce::String& errorText);

// "Voices: 12    CPU: 3 %": the load is a fraction of real time, shown as a rounded percentage.
juce::String formatStatusText(int voices, float cpuLoad);

// The title of the header: the soundfont's own name when one is installed (its file name
// without extension when the name is blank); without one, the file name of the path a failed
// restore left, or "No soundfont".
juce::String makeSoundfontTitle(bool installed, const juce::String& infoName, const juce::String& path);

// The line under the title, with its colour.
struct InfoLine
{
    juce::String text;
    juce::Colour colour;
};

InfoLine makeInfoLine(bool loading, const juce::String& errorText, bool installed, const juce::String& path);
