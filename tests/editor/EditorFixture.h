#pragma once

#include "editor/PluginEditor.h"
#include "plugin/PluginProcessor.h"
#include "tests/editor/PluginEditorTestAccess.h"
#include "tests/support/ProcessorLoads.h"
#include "tests/support/Sf2Writer.h"
#include "tests/support/TestPaths.h"
#include "tests/support/TextFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

using EditorAccess = PluginEditorTestAccess;

// A soundfont with keys 5 ("Five"), 130 ("Bank One", bank 1) and 16384 ("Drums", bank 128),
// so that keys, rows and item ids never coincide.
inline std::filesystem::path writeThreePresetSoundfont(const std::filesystem::path& file)
{
    Sf2Writer writer = Sf2Writer::minimal();
    Sf2Writer::Element preset = writer.presets[0];
    writer.presets.clear();
    for (const auto& [bank, number, name] :
         {std::tuple<int, int, const char*>{0, 5, "Five"}, {1, 2, "Bank One"}, {128, 0, "Drums"}})
    {
        preset.bank = static_cast<uint16_t>(bank);
        preset.preset = static_cast<uint16_t>(number);
        preset.name = name;
        writer.presets.push_back(preset);
    }
    return testfiles::writeTextFile(file, writer.build());
}

// One processor with its editor open; the editor closes first.
class EditorTest : public ::testing::Test
{
protected:
    void loadAndWait(const std::filesystem::path& file)
    {
        processor.loadSoundfont(juce::File(file.string()));
        waitForLoad(processor);
        // The editor hears of the load through a change message.
        dispatchMessages();
    }

    // Runs the message loop for a moment, so asynchronous calls and messages are delivered.
    static void dispatchMessages(int milliseconds = 30)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil(milliseconds);
    }

    // A click on the widget with this component id, as the user makes it.
    void click(const char* id)
    {
        auto* button = dynamic_cast<juce::Button*>(editor->findChildWithID(id));
        ASSERT_NE(button, nullptr) << id;
        button->triggerClick();
        dispatchMessages();
    }

    PluginProcessor processor;
    std::unique_ptr<PluginEditor> editor = std::make_unique<PluginEditor>(processor);
};

// Counts the change messages a broadcaster delivers.
struct ChangeCounter : juce::ChangeListener
{
    explicit ChangeCounter(juce::ChangeBroadcaster& source) : broadcaster(source) { broadcaster.addChangeListener(this); }
    ~ChangeCounter() override { broadcaster.removeChangeListener(this); }
    void changeListenerCallback(juce::ChangeBroadcaster*) override { ++count; }
    // Delivers a pending message at once and gives the count so far.
    int delivered()
    {
        broadcaster.dispatchPendingMessages();
        return count;
    }

    juce::ChangeBroadcaster& broadcaster;
    int count = 0;
};
