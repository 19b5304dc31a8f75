#pragma once

#include "editor/PluginEditor.h"

// The editor's colour scheme: dark greys with one orange accent for every active or selected
// state. Installed on the editor, so every widget of the window uses it.
class PluginEditor::LookAndFeel : public juce::LookAndFeel_V4
{
public:
    LookAndFeel();
};
