#include "editor/EditorColours.h"
#include "editor/EditorLayout.h"
#include "editor/PluginEditor.h"
#include "editor/PluginEditorChannelRow.h"
#include "plugin/PluginProcessor.h"
#include "tests/editor/EditorProbe.h"
#include "tests/editor/ScopedLanguage.h"
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

namespace
{
// The editor as painted, kept in the build folder to be looked at.
juce::Image snapshot(PluginEditor& editor, const juce::String& name)
{
    const juce::Image image = editor.createComponentSnapshot(editor.getLocalBounds(), true, 1.0f);
    const juce::File file = juce::File(ORVANELLE_BINARY_DIR).getChildFile("editor-snapshots").getChildFile(name + ".png");
    file.getParentDirectory().createDirectory();
    file.deleteFile();
    juce::FileOutputStream stream(file);
    juce::PNGImageFormat png;
    EXPECT_TRUE(stream.openedOk() && png.writeImageToStream(image, stream)) << file.getFullPathName();
    return image;
}

int countPixels(const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour)
{
    int count = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            count += image.getPixelAt(x, y) == colour ? 1 : 0;
    return count;
}

class EditorSnapshot : public ::testing::TestWithParam<const char*>
{
};

class SmallEditorSnapshot : public ::testing::TestWithParam<const char*>
{
};
} // namespace

// The editor with a soundfont, its first preset selected and middle C held, painted in each
// language: the colour scheme shows at places the layout fixes.
TEST_P(EditorSnapshot, ShowsTheColourSchemeAtItsPlaces)
{
    const ScopedLanguage language(GetParam());
    PluginProcessor processor;
    PluginEditor editor(processor);
    processor.loadSoundfont(juce::File(testpaths::timGm6mb()));
    ASSERT_TRUE(runMessageLoopUntil([&] {
        return !processor.loading && findWidget<juce::ListBox>(editor, "presets").getModel()->getNumRows() > 2;
    }));
    processor.keyboardState.noteOn(1, 60, 1.0f);

    const juce::Image image = snapshot(editor, juce::String("editor-") + GetParam());
    ASSERT_EQ(image.getBounds(), juce::Rectangle<int>(0, 0, 900, 600));

    const EditorLayout layout = EditorLayout::compute(900, 600, {});
    ASSERT_EQ(findWidget<juce::Button>(editor, "recent").getBounds(), layout.recentButton);
    const juce::Rectangle<int> list = layout.presetArea.reduced(1);
    const juce::Rectangle<int> title = findWidget<juce::Label>(editor, "title").getBounds();
    const auto& keyboard = findWidget<juce::MidiKeyboardComponent>(editor, "keyboard");
    const juce::Rectangle<int> middleC =
        keyboard.getRectangleForKey(60).toNearestInt() + keyboard.getPosition();

    const struct
    {
        const char* place;
        juce::Point<int> point;
        juce::Colour colour;
    } places[] = {
        {"header band above the title", {title.getCentreX(), 3}, editorColours::bandBackground},
        {"gap between the columns", {(list.getRight() + layout.synthPanel.getX()) / 2, 300}, editorColours::windowBackground},
        {"synth panel, right of its title", {layout.synthPanel.getRight() - 12, layout.synthPanel.getY() + 6}, editorColours::bandBackground},
        {"chorus panel, empty fourth column", {layout.chorusPanel.getRight() - 30, layout.chorusPanel.getCentreY()}, editorColours::bandBackground},
        {"selected first preset row", {list.getRight() - 20, list.getY() + 11}, editorColours::accent},
        {"second preset row", {list.getRight() - 20, list.getY() + 22 + 11}, juce::Colour(0xff222222)},
        // C's black neighbour lies on its right, its note name at its foot.
        {"held middle C, left of C sharp", {middleC.getX() + 3, middleC.getCentreY()}, editorColours::accent},
        {"footer left of the status text", {3, 590}, editorColours::windowBackground},
        // Value boxes without an outline, on the panel.
        {"top edge of the gain value box", {layout.knobSliders[0].getCentreX(), layout.knobSliders[0].getBottom() - 18},
         editorColours::bandBackground},
        // The recent-files sign is solid, not the hollow box of a missing glyph.
        {"middle of the recent-files sign", layout.recentButton.getCentre() + juce::Point<int>(-1, 0), editorColours::text},
    };
    for (const auto& [place, point, colour] : places)
        EXPECT_EQ(image.getPixelAt(point.x, point.y).toString(), colour.toString()) << place << " at " << point.toString();

    // The knob arcs: gain sits mid-range, so its arc is drawn; the chorus panel's empty
    // fourth column has none.
    EXPECT_GT(countPixels(image, layout.knobSliders[0], editorColours::accent), 50);
    EXPECT_EQ(countPixels(image, layout.knobSliders[9].translated(layout.knobSliders[9].getWidth() + 4, 0),
                          editorColours::accent),
              0);
}

INSTANTIATE_TEST_SUITE_P(Languages, EditorSnapshot, ::testing::Values("en", "ja"));

// The smallest window in mode sixteenChannels after a failed load, in languages with long
// and with wide texts: the rows in place, the error line in its colour.
TEST_P(SmallEditorSnapshot, ShowsTheChannelRowsAndTheError)
{
    const ScopedLanguage language(GetParam());
    PluginProcessor processor;
    PluginEditor editor(processor);
    editor.setSize(760, 520);
    processor.engine.setMode(ProgramMode::sixteenChannels);
    processor.loadSoundfont(juce::File((testpaths::freshTempFolder("small_editor_snapshot") / "missing.sf2").string()));
    const auto& info = findWidget<juce::Label>(editor, "info");
    ASSERT_TRUE(runMessageLoopUntil([&] {
        return !processor.loading && info.findColour(juce::Label::textColourId) == editorColours::errorText;
    }));

    const juce::Image image = snapshot(editor, juce::String("editor-small-") + GetParam());
    EXPECT_GT(countPixels(image, info.getBounds(), editorColours::errorText), 20);

    const EditorLayout layout = EditorLayout::compute(760, 520, {});
    const auto& rows = findWidget<juce::Viewport>(editor, "channelRows");
    ASSERT_TRUE(rows.isVisible());
    EXPECT_FALSE(findWidget<juce::ListBox>(editor, "presets").isVisible());
    EXPECT_EQ(rows.getBounds(), layout.presetArea);
    // Each row shows its combo box, above the text in it.
    for (int row : {0, 5})
    {
        const auto* channelRow = dynamic_cast<PluginEditor::ChannelRow*>(rows.getViewedComponent()->getChildComponent(row));
        ASSERT_NE(channelRow, nullptr);
        const juce::ComboBox& box = channelRow->presetBox;
        const juce::Point<int> inside = editor.getLocalPoint(&box, juce::Point<int>(box.getWidth() / 2, 3));
        EXPECT_EQ(image.getPixelAt(inside.x, inside.y).toString(), juce::Colour(0xff494949).toString()) << row;
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, SmallEditorSnapshot, ::testing::Values("fr", "ja"));

// The largest window, in a language of long words, with a soundfont of long preset names:
// the keys fill the whole keyboard.
TEST(EditorSnapshot, LargestWindowFillsTheKeyboard)
{
    const ScopedLanguage language("ru");
    PluginProcessor processor;
    PluginEditor editor(processor);
    editor.setSize(1800, 1400);
    processor.loadSoundfont(juce::File(testpaths::museScoreLiteSf3()));
    ASSERT_TRUE(runMessageLoopUntil([&] {
        return !processor.loading && findWidget<juce::ListBox>(editor, "presets").getModel()->getNumRows() > 2;
    }));
    snapshot(editor, "editor-largest-ru");

    const auto& keyboard = findWidget<juce::MidiKeyboardComponent>(editor, "keyboard");
    EXPECT_EQ(keyboard.getLowestVisibleKey(), 0);
    EXPECT_NEAR(keyboard.getRectangleForKey(127).getRight(), static_cast<float>(keyboard.getWidth()), 1.0f);
}
