#pragma once

#include "editor/PluginEditor.h"

#include <functional>

// One MIDI channel in mode sixteenChannels: its number, the preset chosen for it (or its
// program changes), the preset it plays now and a light that glows for a moment after each
// note-on. It only reports the user's choice; the editor fills the choices.
class PluginEditor::ChannelRow : public juce::Component
{
public:
    explicit ChannelRow(int channel);
    ~ChannelRow() override;

    void paint(juce::Graphics& g) override;
    void resized() override;

    // Shows the preset the channel plays (-1: none) and lights up when the channel's note-on
    // counter moved since the last tick.
    void update(const PluginEditor& editor, int presetKey, int noteOnCount);

    // Timer ticks a note-on keeps the light on.
    static constexpr int activityTickCount = 4;

    // Called with the channel and the chosen key; -1 follows the channel's program changes.
    std::function<void(int channel, int presetKey)> onPresetChosen;
    const int channel;
    juce::Label channelLabel;
    // Item 1 is the program-change entry; the preset with key k has item k + 2.
    juce::ComboBox presetBox;
    juce::Label presetLabel;
    juce::Rectangle<int> activityBounds;
    int lastNoteOnCount = 0;
    int activityTicks = 0;
    // -2 matches no key, so that the first update always writes the label.
    int lastKey = -2;
};
