#pragma once

#include "editor/PluginEditor.h"

// The editor's colour scheme: dark greys with one orange accent for every active or selected
// state. Installed on the editor, so every widget of the window uses it.
class PluginEditor::LookAndFeel : public juce::LookAndFeel_V4
{
public:
    LookAndFeel();

    // The recent button's sign "\u25be" is drawn as a triangle: the interface face, chosen
    // for the scripts of every language, has no glyph for it.
    void drawButtonText(juce::Graphics& g, juce::TextButton& button, bool highlighted, bool down) override;
};
