#pragma once

#include "editor/PluginEditor.h"

#include <functional>

// The soundfont's presets, one row each, in modes onePreset and mpe; a click chooses the
// preset that every channel plays. It only reports the choice: the editor fills the rows and
// sends the choice to the engine.
class PluginEditor::PresetList : public juce::ListBox, public juce::ListBoxModel
{
public:
    explicit PresetList(const PluginEditor& editor);

    int getNumRows() override;
    void paintListBoxItem(int row, juce::Graphics& g, int width, int height, bool rowIsSelected) override;
    void selectedRowsChanged(int lastRowSelected) override;

    std::function<void(int presetKey)> onSelect;
    const PluginEditor& editor;
    std::vector<PresetEntry> entries;
    // Set while the editor rebuilds the list, whose own selections are not choices.
    bool updating = false;
};
