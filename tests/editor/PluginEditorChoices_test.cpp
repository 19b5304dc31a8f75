/*
 * Checks how the editor shows and sends preset choices once a three-preset soundfont is loaded:
 * the preset list, the sixteen channel rows, the mode buttons, panic, and the per-channel activity
 * lights ticked by timerCallback. Preset keys are bank * 128 + number, and a row's combo id is the
 * key plus 2, with id 1 standing for key -1, "Program change". Tests check that showing the
 * engine's state queues no commands, and that user choices do.
 */
#include "editor/EditorColours.h"
#include "tests/editor/EditorFixture.h"

#include <gtest/gtest.h>

namespace
{
class EditorChoices : public EditorTest
{
protected:
    void SetUp() override
    {
        // Every test starts with the same three presets installed.
        loadAndWait(writeThreePresetSoundfont(testpaths::freshTempFolder(std::string("EditorChoices_") + ::testing::UnitTest::GetInstance()->current_test_info()->name()) / "three.sf2"));
        ASSERT_EQ(processor.engine.getPresets().size(), 3u);
    }

    juce::Colour activityColour(int channel)
    {
        PluginEditor::ChannelRow& row = EditorAccess::channelRow(*editor, channel);
        // The colour is sampled at the centre of the row's activity area from a fresh snapshot.
        const juce::Point<int> centre = row.activityBounds.getCentre();
        return row.createComponentSnapshot(row.getLocalBounds()).getPixelAt(centre.x, centre.y);
    }
};
} // namespace

TEST_F(EditorChoices, RefreshShowsTheEngineChoicesAndSendsNothing)
{
    processor.engine.setProgram(130);
    processor.engine.setChannelProgram(2, 16384);
    processor.engine.setChannelProgram(9, 5);
    const uint32_t queued = processor.engine.queuedCommandCount();

    for (ProgramMode mode : {ProgramMode::onePreset, ProgramMode::sixteenChannels, ProgramMode::mpe})
    {
        processor.engine.setMode(mode);
        const uint32_t before = processor.engine.queuedCommandCount();
        // Refreshing and a change message must only show the engine's state, not send it back as
        // new commands.
        EditorAccess::refresh(*editor);
        processor.sendChangeMessage();
        dispatchMessages();
        EXPECT_EQ(processor.engine.queuedCommandCount(), before) << static_cast<int>(mode);
    }
    EXPECT_EQ(processor.engine.getProgram(), 130);
    EXPECT_EQ(processor.engine.getChannelProgram(2), 16384);
    EXPECT_EQ(processor.engine.getChannelProgram(9), 5);
    // The setters at the start did queue commands, so the unchanged counts above are not vacuous.
    EXPECT_GT(processor.engine.queuedCommandCount(), queued);

    // Key 130 is the second of the three presets, 5, 130 and 16384, so it sits in row 1.
    EXPECT_EQ(EditorAccess::presetList(*editor).getSelectedRow(), 1);
    EXPECT_EQ(EditorAccess::channelRow(*editor, 0).presetBox.getSelectedId(), 1);
    EXPECT_EQ(EditorAccess::channelRow(*editor, 2).presetBox.getSelectedId(), 16386);
    // Key 5 on channel 9 shows as id 7.
    EXPECT_EQ(EditorAccess::channelRow(*editor, 9).presetBox.getSelectedId(), 7);
}

TEST_F(EditorChoices, ItemIdsMapToPresetKeys)
{
    for (int channel : {0, 9, 15})
    {
        const juce::ComboBox& box = EditorAccess::channelRow(*editor, channel).presetBox;
        ASSERT_EQ(box.getNumItems(), 4) << channel;
        EXPECT_EQ(box.getItemId(0), 1);
        // Channel index 9 is the drum channel and gets its own first item.
        EXPECT_EQ(box.getItemText(0), channel == 9 ? "Program change (drums)" : "Program change");
        const std::pair<int, const char*> items[] = {{7, "000:005 Five"}, {132, "001:002 Bank One"},
                                                     {16386, "128:000 Drums"}};
        for (int i = 0; i < 3; ++i)
        {
            EXPECT_EQ(box.getItemId(i + 1), items[i].first) << channel;
            EXPECT_EQ(box.getItemText(i + 1), items[i].second) << channel;
        }
    }
}

TEST_F(EditorChoices, UserChoicesReachTheEngine)
{
    PluginEditor::PresetList& list = EditorAccess::presetList(*editor);
    // Each list row selects its preset's key in list order.
    for (const auto& [row, key] : {std::pair{2, 16384}, {0, 5}, {1, 130}})
    {
        list.selectRow(row);
        EXPECT_EQ(processor.engine.getProgram(), key) << row;
    }
    // A deselection is no choice.
    const uint32_t queued = processor.engine.queuedCommandCount();
    list.deselectAllRows();
    // Deselecting queues nothing and keeps the last program.
    EXPECT_EQ(processor.engine.queuedCommandCount(), queued);
    EXPECT_EQ(processor.engine.getProgram(), 130);

    juce::ComboBox& box = EditorAccess::channelRow(*editor, 4).presetBox;
    for (const auto& [id, key] : {std::pair{16386, 16384}, {7, 5}, {1, -1}, {132, 130}})
    {
        // Id 1 sets key -1 on channel 4; every other id sets its id minus 2.
        box.setSelectedId(id, juce::sendNotificationSync);
        EXPECT_EQ(processor.engine.getChannelProgram(4), key) << id;
    }
    // Only channel 4 was changed; the others stay at -1.
    for (int channel : {0, 3, 5, 15})
        EXPECT_EQ(processor.engine.getChannelProgram(channel), -1) << channel;
}

TEST_F(EditorChoices, ModeButtonsSwitchTheListAndPanicStopsAll)
{
    juce::Component& rows = *editor->findChildWithID("channelRows");
    juce::Component& list = *editor->findChildWithID("presets");
    const std::pair<const char*, ProgramMode> modes[] = {
        {"channels", ProgramMode::sixteenChannels}, {"mpe", ProgramMode::mpe}, {"onePreset", ProgramMode::onePreset}};
    for (const auto& [id, mode] : modes)
    {
        click(id);
        EXPECT_EQ(processor.engine.getMode(), mode) << id;
        for (const auto& [otherId, otherMode] : modes)
            EXPECT_EQ(dynamic_cast<juce::Button*>(editor->findChildWithID(otherId))->getToggleState(), otherMode == mode)
                << id << " " << otherId;
        // The channel rows show only in sixteen-channel mode, and the preset list in the other
        // two.
        EXPECT_EQ(rows.isVisible(), mode == ProgramMode::sixteenChannels) << id;
        EXPECT_EQ(list.isVisible(), mode != ProgramMode::sixteenChannels) << id;
    }

    const uint32_t queued = processor.engine.queuedCommandCount();
    click("panic");
    // Panic queues exactly one command.
    EXPECT_EQ(processor.engine.queuedCommandCount(), queued + 1);
}

TEST_F(EditorChoices, ActivityLightGoesOffFourTicksAfterTheLastNoteOn)
{
    click("channels");
    // Only the ticks below move the light.
    editor->stopTimer();
    // The label reads the processor's channel preset: 130 shows as "001:002 Bank One", and channel
    // 4 shows "-".
    processor.channelPresets[3] = 130;
    editor->timerCallback();
    EXPECT_EQ(EditorAccess::channelRow(*editor, 3).presetLabel.getText(), "001:002 Bank One");
    EXPECT_EQ(EditorAccess::channelRow(*editor, 4).presetLabel.getText(), "-");
    EXPECT_EQ(activityColour(3), editorColours::darkBackground);

    // A changed counter lights the channel for four ticks; the fifth tick turns it off.
    processor.noteOnCounters[3] = 1;
    for (int tick = 1; tick <= 4; ++tick)
    {
        editor->timerCallback();
        EXPECT_EQ(activityColour(3), editorColours::accent) << tick;
    }
    EXPECT_EQ(activityColour(2), editorColours::darkBackground);
    editor->timerCallback();
    EXPECT_EQ(activityColour(3), editorColours::darkBackground);

    // A stream of note-ons keeps it lit; a counter that wraps counts as a change.
    for (int count : {2, 3, -2147483647 - 1, 0, 1, 2, 3})
    {
        // Each value differs from the one before, the lowest int included, so two ticks later the
        // light is still on.
        processor.noteOnCounters[3] = count;
        editor->timerCallback();
        editor->timerCallback();
        EXPECT_EQ(activityColour(3), editorColours::accent) << count;
    }
}
