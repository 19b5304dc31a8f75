/*
 * Tests the editor window as a host would show it, through the OpenEditor fixture, which pairs a
 * processor with an editor and finds the editor's labels and list by their component IDs. The
 * tests load fixture soundfonts through the processor's thread pool and wait on the message loop
 * until the editor has refreshed. They then compare titles, info texts and colours, and the preset
 * list. They also check that the status line follows the voice and CPU values the processor
 * publishes, and that a language change reaches every open editor through its own timer.
 */
#include "editor/EditorColours.h"
#include "editor/EditorTexts.h"
#include "editor/PluginEditor.h"
#include "editor/PluginEditorChannelRow.h"
#include "plugin/PluginProcessor.h"
#include "plugin/TranslationState.h"
#include "tests/editor/EditorProbe.h"
#include "tests/editor/ScopedLanguage.h"
#include "tests/support/Sf2Writer.h"
#include "tests/support/TestPaths.h"
#include "tests/support/TextFiles.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <memory>

namespace
{
// A processor with its editor open at the default size, as a host shows it.
struct OpenEditor
{
    PluginProcessor processor;
    // The editor is declared after the processor, so the processor is fully built before the
    // editor is constructed from it.
    PluginEditor editor{processor};

    // Widgets are looked up by the IDs the editor gives them ("title", "info", "status",
    // "presets"); a second editor is searched the same way with findChildWithID.
    juce::Label& title() { return findWidget<juce::Label>(editor, "title"); }
    juce::Label& info() { return findWidget<juce::Label>(editor, "info"); }
    juce::Label& status() { return findWidget<juce::Label>(editor, "status"); }
    juce::ListBox& presets() { return findWidget<juce::ListBox>(editor, "presets"); }
    juce::Colour infoColour() { return info().findColour(juce::Label::textColourId); }

    // Loads through the pool and waits for the change message that ends the load to reach
    // the editor.
    void load(const std::filesystem::path& file)
    {
        processor.loadSoundfont(juce::File(file.string()));
        // Three conditions must all hold: the processor is no longer loading, the pool has no jobs
        // left, and the info label no longer shows the loading text. If the wait fails,
        // ASSERT_TRUE returns from load at once.
        ASSERT_TRUE(runMessageLoopUntil([this] {
            return !processor.loading && processor.pool.getNumJobs() == 0 && !info().getText().startsWith("Loading");
        }));
        // The job posted its change message before it left the pool; a message posted now
        // comes after it in the queue, so once it arrives the editor has refreshed.
        auto delivered = std::make_shared<std::atomic<bool>>(false);
        // The flag sits in a shared_ptr that the callback copies, so the callback still writes to
        // valid memory even if load returns early on a failed assertion.
        juce::MessageManager::callAsync([delivered] { *delivered = true; });
        ASSERT_TRUE(runMessageLoopUntil([delivered] { return delivered->load(); }));
    }
};

std::filesystem::path writeFixture(const std::string& testName, const std::string& title)
{
    Sf2Writer writer = Sf2Writer::minimal();
    writer.info = {{"INAM", Sf2Writer::zstr(title)}, {"ICOP", Sf2Writer::zstr("(c) the tests")}};
    return testfiles::writeTextFile(testpaths::freshTempFolder(testName) / "fixture.sf2", writer.build());
}

// Collects the combo box's item texts in index order, so the whole list can be compared in a
// single check.
juce::StringArray itemTexts(const juce::ComboBox& box)
{
    juce::StringArray texts;
    for (int i = 0; i < box.getNumItems(); ++i)
        texts.add(box.getItemText(i));
    return texts;
}
} // namespace

TEST(PluginEditor, BeforeAnyLoadShowsTheHint)
{
    OpenEditor open;
    EXPECT_EQ(open.title().getText(), "No soundfont");
    EXPECT_EQ(open.info().getText(), "Open a soundfont or drop it here");
    EXPECT_EQ(open.infoColour(), editorColours::secondaryText);
    EXPECT_EQ(open.status().getText(), "Voices: 0    CPU: 0 %");
    EXPECT_EQ(open.presets().getModel()->getNumRows(), 0);
    // "One preset" starts toggled on before anything is loaded.
    EXPECT_TRUE(findWidget<juce::Button>(open.editor, "onePreset").getToggleState());

    auto& rows = findWidget<juce::Viewport>(open.editor, "channelRows");
    // One row per MIDI channel; the loop below checks index 9, the tenth channel, separately as
    // the drum channel.
    ASSERT_EQ(rows.getViewedComponent()->getNumChildComponents(), 16);
    for (int channel = 0; channel < 16; ++channel)
    {
        auto* row = dynamic_cast<PluginEditor::ChannelRow*>(rows.getViewedComponent()->getChildComponent(channel));
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(itemTexts(row->presetBox),
                  juce::StringArray(channel == 9 ? "Program change (drums)" : "Program change"))
            << channel;
    }
}

TEST(PluginEditor, ALoadShowsTheSoundfontAndAFailedOneItsError)
{
    // The title has spaces at both ends; the check below expects "Fixture Piano" without them.
    const auto file = writeFixture("editor_load", " Fixture Piano ");
    // Lies in the fixture's folder but is never written, so loading it fails with "cannot open the
    // file".
    const auto missing = file.parent_path() / "missing.sf2";

    OpenEditor open;
    open.load(file);
    EXPECT_EQ(open.title().getText(), "Fixture Piano");
    EXPECT_EQ(open.title().getTooltip(), "(c) the tests");
    EXPECT_EQ(open.info().getText(), juce::String(file.string()));
    EXPECT_EQ(open.infoColour(), editorColours::secondaryText);
    ASSERT_EQ(open.presets().getModel()->getNumRows(), 1);
    EXPECT_TRUE(open.presets().isRowSelected(0));

    // The installed soundfont plays on, so its name stays.
    open.load(missing);
    EXPECT_EQ(open.title().getText(), "Fixture Piano");
    EXPECT_TRUE(open.info().getText().startsWith("Cannot read the soundfont: cannot open the file"))
        << open.info().getText();
    EXPECT_EQ(open.infoColour(), editorColours::errorText);

    // A new editor on the same processor shows the same state, the error in its language.
    const ScopedLanguage german("de");
    // Built while German is active: the error shown by the first editor has to appear in German
    // here, and the title from the first load has to stay.
    const PluginEditor second(open.processor);
    const auto& secondInfo = dynamic_cast<const juce::Label&>(*second.findChildWithID("info"));
    EXPECT_TRUE(secondInfo.getText().startsWith(
        juce::String::fromUTF8("Soundfont kann nicht gelesen werden: Datei kann nicht ge\xc3\xb6" "ffnet werden")))
        << secondInfo.getText();
}

TEST(PluginEditor, AFailedFirstLoadLeavesNoTitle)
{
    OpenEditor open;
    // A fresh folder holds no such file, so the very first load fails and no title is ever set.
    open.load(testpaths::freshTempFolder("editor_failed_first") / "missing.sf2");
    EXPECT_EQ(open.title().getText(), "No soundfont");
    EXPECT_EQ(open.info().getText(), "Cannot read the soundfont: cannot open the file");
    EXPECT_EQ(open.infoColour(), editorColours::errorText);
    EXPECT_EQ(open.presets().getModel()->getNumRows(), 0);
}

TEST(PluginEditor, StatusLineFollowsThePublishedValues)
{
    OpenEditor open;
    // The values are set directly and timerCallback is called by hand, so the first check does not
    // wait on the timer. The load 0.125 shows as "12 %", not 13.
    open.processor.activeVoices = 37;
    open.processor.cpuLoad = 0.125f;
    open.editor.timerCallback();
    EXPECT_EQ(open.status().getText(), "Voices: 37    CPU: 12 %");

    // The editor's own timer picks up what the audio thread publishes next.
    open.processor.activeVoices = 4096;
    // Neither 4096 voices nor a load of 1.5 is clamped: the expected text shows "4096" and "150
    // %".
    open.processor.cpuLoad = 1.5f;
    EXPECT_TRUE(runMessageLoopUntil([&] { return open.status().getText() == "Voices: 4096    CPU: 150 %"; }))
        << open.status().getText();
}

TEST(PluginEditor, ALanguageChangeReachesEveryOpenEditor)
{
    OpenEditor first, second;
    // Gathers six texts in a fixed order, so they can be compared index by index with the expected
    // list.
    const auto textsOf = [](OpenEditor& open) {
        return juce::StringArray{open.title().getText(), open.info().getText(), open.status().getText(),
                                 findWidget<juce::Button>(open.editor, "open").getButtonText(),
                                 findWidget<juce::Button>(open.editor, "settings").getButtonText(),
                                 findWidget<juce::Button>(open.editor, "panic").getButtonText()};
    };
    const juce::StringArray english = textsOf(second);

    // The change comes from elsewhere (the first editor's menu, another instance): each editor
    // notices the new translation version on a timer tick of its own.
    const ScopedLanguage japanese("ja");
    // Built with the translation functions while Japanese is active, in the same order as textsOf.
    const juce::StringArray expected{translateText("PluginEditor", "No soundfont"),
                                     translateText("PluginEditor", "Open a soundfont or drop it here"),
                                     formatStatusText(0, 0.0f),
                                     translateText("PluginEditor", "Open..."),
                                     translateText("PluginEditor", "Settings"),
                                     translateText("PluginEditor", "Panic")};
    // Each expected text must differ from the English one; otherwise a missing translation would
    // let the wait below pass without any change.
    for (int i = 0; i < expected.size(); ++i)
        ASSERT_NE(expected[i], english[i]) << "no Japanese for " << english[i];

    // Both editors are checked in turn, so each must pick up the new language on a timer tick of
    // its own.
    for (OpenEditor* open : {&first, &second})
    {
        EXPECT_TRUE(runMessageLoopUntil([&] { return textsOf(*open) == expected; }))
            << textsOf(*open).joinIntoString(" | ");
    }
}
