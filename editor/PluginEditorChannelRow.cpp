/*
 * Builds one channel row, lays it out and keeps its light and preset text current. The constructor
 * connects the combo box to onPresetChosen, turning item ids back into keys. The editor calls
 * update on each tick with the channel's current preset key and note-on counter. update rewrites
 * the label only when the key changes and counts the light down, and paint draws the light from
 * activityTicks.
 */
#include "editor/PluginEditorChannelRow.h"

#include "editor/EditorColours.h"

PluginEditor::ChannelRow::ChannelRow(int channelIndex) : channel(channelIndex)
{
    channelLabel.setText(juce::String(channel + 1), juce::dontSendNotification);
    channelLabel.setJustificationType(juce::Justification::centredRight);
    channelLabel.setColour(juce::Label::textColourId, editorColours::secondaryText);
    addAndMakeVisible(channelLabel);

    presetBox.onChange = [this] {
        const int id = presetBox.getSelectedId();
        // Id 0 means no item is selected, so nothing is reported; item 1 gives key -1, the
        // program-change entry, and item k + 2 gives key k.
        if (id > 0 && onPresetChosen)
            onPresetChosen(channel, id - 2);
    };
    addAndMakeVisible(presetBox);

    presetLabel.setColour(juce::Label::textColourId, editorColours::secondaryText);
    presetLabel.setFont(juce::Font(13.0f));
    addAndMakeVisible(presetLabel);
}

PluginEditor::ChannelRow::~ChannelRow() = default;

void PluginEditor::ChannelRow::paint(juce::Graphics& g)
{
    const juce::Rectangle<float> light = activityBounds.toFloat();
    g.setColour(activityTicks >= 1 ? editorColours::accent : editorColours::darkBackground);
    g.fillEllipse(light);
    g.setColour(editorColours::outline);
    g.drawEllipse(light, 1.0f);
}

void PluginEditor::ChannelRow::resized()
{
    auto area = getLocalBounds().reduced(0, 2);
    channelLabel.setBounds(area.removeFromLeft(28));
    // The light is a 9 x 9 square centred in the rightmost 18 pixels. The rest is split three
    // fifths to the box and two fifths to the label: 200 pixels gives the box 120 (116 after its
    // 2-pixel margins) and the label 80.
    activityBounds = area.removeFromRight(18).withSizeKeepingCentre(9, 9);
    presetBox.setBounds(area.removeFromLeft(area.getWidth() * 3 / 5).reduced(2, 0));
    presetLabel.setBounds(area);
}

void PluginEditor::ChannelRow::update(const PluginEditor& editor, int presetKey, int noteOnCount)
{
    if (presetKey != lastKey)
    {
        lastKey = presetKey;
        presetLabel.setText(presetKey < 0 ? juce::String("-") : editor.getPresetLabel(presetKey),
                            juce::dontSendNotification);
    }
    // Only inequality counts, so a counter that wraps still lights the channel.
    if (noteOnCount != lastNoteOnCount)
    {
        lastNoteOnCount = noteOnCount;
        // A new note-on restarts the count, so with 4 ticks the fourth quiet update brings
        // activityTicks to 0 and turns the light off.
        activityTicks = activityTickCount;
        repaint();
    }
    else if (activityTicks > 0 && --activityTicks == 0)
    {
        repaint();
    }
}
