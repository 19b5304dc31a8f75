/*
 * Gives the tests a way into PluginEditor's private widgets and actions without making them
 * public. Each static function takes the editor and hands back one member or calls one member
 * function. The settings functions fetch the language list through getLanguages() on each call, so
 * a result index is read against that list.
 */
#pragma once

#include "editor/PluginEditor.h"
#include "editor/PluginEditorChannelRow.h"
#include "editor/PluginEditorPresetList.h"
#include "editor/SettingsMenu.h"

// The editor's private widgets and actions, for the tests that drive them.
struct PluginEditorTestAccess
{
    static PluginEditor::PresetList& presetList(PluginEditor& editor) { return *editor.presetList; }
    static PluginEditor::ChannelRow& channelRow(PluginEditor& editor, int channel)
    {
        // The channel is cast to size_t with no range check, so it must be a valid index into
        // channelRows (0 to 15 in the tests).
        return *editor.channelRows[static_cast<size_t>(channel)];
    }
    static juce::MidiKeyboardComponent& keyboard(PluginEditor& editor) { return editor.keyboard; }
    static juce::TextButton& settingsButton(PluginEditor& editor) { return editor.settingsButton; }
    static bool dragHover(const PluginEditor& editor) { return editor.dragHover; }
    // The editor keeps ownership of the chooser; the caller gets only a raw pointer to it.
    static juce::FileChooser* fileChooser(PluginEditor& editor) { return editor.fileChooser.get(); }

    static void refresh(PluginEditor& editor) { editor.refresh(); }
    static void openFile(PluginEditor& editor) { editor.openFile(); }
    static SettingsMenuState settingsMenuState(const PluginEditor& editor) { return editor.readSettingsMenuState(); }
    static void handleSettingsResult(PluginEditor& editor, int result)
    {
        // The language list is fetched again here, so the result is matched against the languages
        // as they are now.
        editor.handleSettingsResult(result, getLanguages());
    }
    static std::function<void(int)> settingsCallback(PluginEditor& editor)
    {
        return editor.makeSettingsCallback(getLanguages());
    }
    static std::function<void(int)> recentFilesCallback(PluginEditor& editor, const juce::StringArray& paths)
    {
        return editor.makeRecentFilesCallback(paths);
    }
};
