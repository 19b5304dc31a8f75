#pragma once

#include "editor/PluginEditor.h"

// The editor's colour scheme: dark greys with one orange accent for every active or selected
// state. Installed on the editor, so every widget of the window uses it.
class PluginEditor::LookAndFeel : public juce::LookAndFeel_V4
{
public:
    LookAndFeel();

    // The recent-files button's "▾" is drawn as a triangle: the interface face, chosen for
    // its coverage of every language, has no glyph for it and would show a box.
    void drawButtonText(juce::Graphics& g, juce::TextButton& button, bool isHighlighted, bool isDown) override;

    // A size below the framework's 16, so that the temperament names and the channel rows'
    // choices of every language stay whole in the smallest window.
    juce::Font getComboBoxFont(juce::ComboBox& box) override;
};
