#include "editor/PluginEditor.h"
#include "plugin/Languages.h"
#include "plugin/PluginProcessor.h"
#include "tests/editor/ScopedLanguage.h"

#include <gtest/gtest.h>

namespace
{
// The room JUCE's button drawing leaves for the text: the width less its two indents.
int textRoom(juce::TextButton& button)
{
    const juce::Font font = button.getLookAndFeel().getTextButtonFont(button, button.getHeight());
    const int cornerSize = std::min(button.getHeight(), button.getWidth()) / 2;
    const int fontHeight = juce::roundToInt(font.getHeight() * 0.6f);
    const int leftIndent = std::min(fontHeight, 2 + cornerSize / (button.isConnectedOnLeft() ? 4 : 2));
    const int rightIndent = std::min(fontHeight, 2 + cornerSize / (button.isConnectedOnRight() ? 4 : 2));
    return button.getWidth() - leftIndent - rightIndent;
}

// Every text of the window that is cut short or wrapped, with its widths. A label may narrow
// its text down to its minimum horizontal scale (the framework's 0.7 when none is set)
// before it cuts it; a button's text must fit as it is, or it wraps onto a second line.
void collectOverflows(juce::Component& component, juce::StringArray& overflows)
{
    for (juce::Component* child : component.getChildren())
    {
        auto* button = dynamic_cast<juce::TextButton*>(child);
        // The recent-files sign is painted, not written.
        if (button != nullptr && button->getComponentID() != "recent")
        {
            const juce::Font font = button->getLookAndFeel().getTextButtonFont(*button, button->getHeight());
            const float width = font.getStringWidthFloat(button->getButtonText());
            if (width > static_cast<float>(textRoom(*button)))
                overflows.add("button \"" + button->getButtonText() + "\": " + juce::String(width) + " in "
                              + juce::String(textRoom(*button)));
        }
        else if (auto* label = dynamic_cast<juce::Label*>(child))
        {
            const juce::BorderSize<int> border = label->getBorderSize();
            const float scale = label->getMinimumHorizontalScale() > 0.0f
                                    ? label->getMinimumHorizontalScale()
                                    : juce::Font::getDefaultMinimumHorizontalScaleFactor();
            const float room = static_cast<float>(label->getWidth() - border.getLeftAndRight()) / scale;
            const float width = label->getFont().getStringWidthFloat(label->getText());
            if (label->getWidth() > 0 && width > room)
                overflows.add("label \"" + label->getText() + "\": " + juce::String(width) + " in " + juce::String(room));
        }
        collectOverflows(*child, overflows);
    }
}
} // namespace

// At the smallest window size, every built-in language's texts are drawn whole: none ended
// with an ellipsis or wrapped onto a second line.
TEST(EditorTextFit, EveryLanguageFitsTheSmallestWindow)
{
    for (const Language& language : getLanguages())
    {
        const ScopedLanguage chosen(language.code);
        PluginProcessor processor;
        PluginEditor editor(processor);
        editor.setSize(760, 520);
        juce::StringArray overflows;
        collectOverflows(editor, overflows);
        EXPECT_TRUE(overflows.isEmpty()) << language.code << ":\n  " << overflows.joinIntoString("\n  ");
    }
}
