#pragma once

#include "editor/InterfaceTypeface.h"
#include "plugin/PluginEngine.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_audio_utils/juce_audio_utils.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

class PluginProcessor;

// The plug-in window of one processor: a header with the soundfont's title, an information
// line and the open buttons; the mode buttons above the preset list or the 16 channel rows;
// the Synth, Reverb and Chorus panels of knobs; the on-screen keyboard; a footer with the
// status line, "Panic" and "Settings". Message thread only. Every 50 ms it polls the
// processor's published values and the translation version; it rebuilds what it shows from
// the processor and the engine on each of the processor's change messages.
class PluginEditor : public juce::AudioProcessorEditor, public juce::ChangeListener, public juce::Timer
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

    // "bank:number name" of a preset key, from the editor's copy of the preset list.
    juce::String getPresetLabel(int key) const;

private:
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
