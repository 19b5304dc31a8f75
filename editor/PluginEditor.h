#pragma once

#include "editor/InterfaceTypeface.h"
#include "plugin/Languages.h"
#include "plugin/PluginEngine.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_audio_utils/juce_audio_utils.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

class PluginProcessor;
struct SettingsMenuState;

// The plug-in window of one processor: a header with the soundfont's title, an information
// line and the open buttons; the mode buttons above the preset list or the 16 channel rows;
// the Synth, Reverb and Chorus panels of knobs; the on-screen keyboard; a footer with the
// status line, "Panic" and "Settings". Message thread only. Every 50 ms it polls the
// processor's published values and the translation version; it rebuilds what it shows from
// the processor and the engine on each of the processor's change messages. Soundfont files
// dropped on it are loaded.
class PluginEditor : public juce::AudioProcessorEditor,
                     public juce::ChangeListener,
                     public juce::Timer,
                     public juce::FileDragAndDropTarget
{
public:
    class LookAndFeel;
    class PresetList;
    class ChannelRow;
    struct Knob;

    explicit PluginEditor(PluginProcessor& processor);
    ~PluginEditor() override;

    void parentHierarchyChanged() override;
    void paint(juce::Graphics& g) override;
    void paintOverChildren(juce::Graphics& g) override;
    void resized() override;

    void changeListenerCallback(juce::ChangeBroadcaster* source) override;
    void timerCallback() override;

    // Only drags that hold a soundfont are taken, and highlight the window.
    bool isInterestedInFileDrag(const juce::StringArray& files) override;
    void fileDragEnter(const juce::StringArray& files, int x, int y) override;
    void fileDragExit(const juce::StringArray& files) override;
    // Loads the first soundfont among the files.
    void filesDropped(const juce::StringArray& files, int x, int y) override;

    // "bank:number name" of a preset key, from the editor's copy of the preset list.
    juce::String getPresetLabel(int key) const;

private:
    // Tests drive the actions and their callbacks.
    friend struct PluginEditorTestAccess;

    void openFile();
    void showRecentFiles();
    void showSettings();
    SettingsMenuState readSettingsMenuState() const;
    void handleSettingsResult(int result, const std::vector<Language>& languages);
    // The menus and the file dialog call back later, when the host may have closed the
    // editor: each callback holds a safe pointer and does nothing once the editor is gone.
    std::function<void(int)> makeSettingsCallback(std::vector<Language> languages);
    std::function<void(int)> makeRecentFilesCallback(juce::StringArray paths);
    std::function<void(const juce::FileChooser&)> makeFileChooserCallback();

    void updateTexts();
    void updateStandaloneTexts();
    void refresh();
    void refreshChannelRow(int channel);
    void addKnob(const char* parameterId);

    PluginProcessor& processor;
    // Before the look-and-feel and every widget: the face their texts are drawn in.
    juce::SharedResourcePointer<InterfaceTypeface> interfaceTypeface;
    std::unique_ptr<LookAndFeel> lookAndFeel;
    juce::TooltipWindow tooltipWindow;
    juce::Image logo;
    int translationVersion = -1;

    juce::Label titleLabel, infoLabel;
    juce::TextButton openButton, recentButton;
    std::vector<PresetEntry> presets;
    bool dragHover = false;
    // The dialog of the last openFile, kept while it is shown.
    std::unique_ptr<juce::FileChooser> fileChooser;

    juce::TextButton onePresetButton, channelsButton, mpeButton;
    std::unique_ptr<PresetList> presetList;
    juce::Viewport channelViewport;
    juce::Component channelContainer;
    std::vector<std::unique_ptr<ChannelRow>> channelRows;

    std::vector<std::unique_ptr<Knob>> knobs;
    juce::Label temperamentLabel;
    juce::ComboBox temperamentBox, temperamentKeyBox;
    std::unique_ptr<juce::AudioProcessorValueTreeState::ComboBoxAttachment> temperamentAttachment,
        temperamentKeyAttachment;
    juce::Rectangle<int> synthBounds, reverbBounds, chorusBounds;

    juce::MidiKeyboardComponent keyboard;
    juce::Label statusLabel;
    juce::TextButton panicButton, settingsButton;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(PluginEditor)
};

// One parameter knob: the rotary slider, its name under it and its binding to the parameter
// (released first, before the slider it drives).
struct PluginEditor::Knob
{
    juce::Slider slider;
    juce::Label label;
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> attachment;
};
