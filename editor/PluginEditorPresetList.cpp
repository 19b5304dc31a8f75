/*
 * The list box is its own model. Its rows come from entries, each painted with the editor's label
 * for its key, and a selection made while updating is false is reported through onSelect with that
 * row's key.
 */
#include "editor/PluginEditorPresetList.h"

#include "editor/EditorColours.h"

PluginEditor::PresetList::PresetList(const PluginEditor& owner)
    : juce::ListBox("Presets", nullptr), editor(owner)
{
    setModel(this);
    setRowHeight(22);
    setOutlineThickness(1);
}

int PluginEditor::PresetList::getNumRows()
{
    return static_cast<int>(entries.size());
}

void PluginEditor::PresetList::paintListBoxItem(int row, juce::Graphics& g, int width, int height,
                                                bool rowIsSelected)
{
    // The list box also asks for rows past the entries to fill the space below them; these stay
    // unpainted.
    if (row < 0 || row >= getNumRows())
        return;
    // Unselected rows alternate: odd rows use a fixed grey, even rows the dark background.
    g.fillAll(rowIsSelected ? editorColours::accent
                            : (row % 2 != 0 ? juce::Colour(0xff222222) : editorColours::darkBackground));
    g.setColour(rowIsSelected ? juce::Colours::black : editorColours::text);
    g.setFont(juce::Font(14.0f));
    g.drawText(editor.getPresetLabel(entries[static_cast<size_t>(row)].key), juce::Rectangle<int>(8, 0, width - 12, height),
               juce::Justification::centredLeft, true);
}

void PluginEditor::PresetList::selectedRowsChanged(int lastRowSelected)
{
    if (!updating && lastRowSelected >= 0 && lastRowSelected < getNumRows() && onSelect)
        onSelect(entries[static_cast<size_t>(lastRowSelected)].key);
}
