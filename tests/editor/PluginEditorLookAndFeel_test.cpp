#include "editor/EditorColours.h"
#include "tests/editor/EditorFixture.h"

#include <gtest/gtest.h>

// The recent button's sign has no glyph in the interface face: it must show as a triangle
// pointing down, not as the face's empty box.
TEST_F(EditorTest, RecentButtonShowsATriangle)
{
    juce::Component& button = *editor->findChildWithID("recent");
    ASSERT_EQ(dynamic_cast<juce::Button&>(button).getButtonText(), juce::String::charToString(0x25be));
    const juce::Image image = button.createComponentSnapshot(button.getLocalBounds());
    const juce::Point<int> centre = button.getLocalBounds().getCentre();
    const auto isText = [&](int dx, int dy) {
        return image.getPixelAt(centre.x + dx, centre.y + dy) == editorColours::text;
    };
    // Wide at the top, a point at the bottom, nothing around it.
    EXPECT_TRUE(isText(-2, -2));
    EXPECT_TRUE(isText(2, -2));
    EXPECT_TRUE(isText(0, 0));
    EXPECT_FALSE(isText(-3, 2));
    EXPECT_FALSE(isText(3, 2));
    for (int d = -7; d <= 7; ++d)
    {
        EXPECT_FALSE(isText(d, -7)) << d;
        EXPECT_FALSE(isText(d, 7)) << d;
        EXPECT_FALSE(isText(-7, d)) << d;
        EXPECT_FALSE(isText(7, d)) << d;
    }
}
