/*
 * Pins the rectangles EditorLayout::compute gives for fixed window sizes and text measures: the
 * default 900×600 window, long button texts, and the smallest 760×520 window, where every place
 * must keep a positive size.
 */
#include "editor/EditorLayout.h"

#include <gtest/gtest.h>

namespace
{
using Rect = juce::Rectangle<int>;

// Buttons whose texts fit in their minimum widths, and the default scroll bar.
constexpr EditorLayout::Measures shortTexts{40, 60, 50, 16};
} // namespace

TEST(EditorLayout, DefaultWindowSize)
{
    // Short texts leave open at 90 and panic at 80. The recent button ends at 892, 8 in from the
    // edge, and the title spans 64 to 764, 8 short of the open button.
    const EditorLayout layout = EditorLayout::compute(900, 600, shortTexts);

    EXPECT_EQ(layout.recentButton, Rect(864, 16, 28, 28));
    EXPECT_EQ(layout.openButton, Rect(772, 16, 90, 28));
    EXPECT_EQ(layout.titleLabel, Rect(64, 8, 700, 24));
    EXPECT_EQ(layout.infoLabel, Rect(64, 32, 700, 20));

    EXPECT_EQ(layout.settingsButton, Rect(792, 568, 90, 28));
    EXPECT_EQ(layout.panicButton, Rect(706, 568, 80, 28));
    // The status ends at 706, where the panic button begins.
    EXPECT_EQ(layout.statusLabel, Rect(8, 568, 698, 28));
    EXPECT_EQ(layout.keyboard, Rect(8, 476, 884, 86));

    // The three mode buttons together span the preset area's width: 158 + 158 + 81 = 397.
    EXPECT_EQ(layout.onePresetButton, Rect(8, 68, 158, 28));
    EXPECT_EQ(layout.channelsButton, Rect(166, 68, 158, 28));
    EXPECT_EQ(layout.mpeButton, Rect(324, 68, 81, 28));
    EXPECT_EQ(layout.presetArea, Rect(8, 102, 397, 364));
    EXPECT_EQ(layout.channelRowWidth, 397 - 16);

    // The right column starts 10 past the preset area. Between y 68 and 466, less two gaps of 8,
    // its panels share 382 pixels: 127 each, with the extra pixel expected on chorus, so chorus
    // ends where the preset area does.
    EXPECT_EQ(layout.synthPanel, Rect(415, 68, 477, 127));
    EXPECT_EQ(layout.reverbPanel, Rect(415, 203, 477, 127));
    EXPECT_EQ(layout.chorusPanel, Rect(415, 338, 477, 128));

    // One column of 116 per knob, from each panel's left edge on.
    EXPECT_EQ(layout.knobSliders[0], Rect(423, 90, 112, 85));
    EXPECT_EQ(layout.knobLabels[0], Rect(421, 175, 116, 16));
    // Knob 2 sits at 423 + 2 × 116 = 655; each label is 2 pixels wider than its slider on each
    // side.
    EXPECT_EQ(layout.knobSliders[2], Rect(655, 90, 112, 85));
    EXPECT_EQ(layout.knobSliders[3], Rect(423, 225, 112, 85));
    EXPECT_EQ(layout.knobSliders[6], Rect(771, 225, 112, 85));
    EXPECT_EQ(layout.knobLabels[6], Rect(769, 310, 116, 16));
    // The chorus panel is two pixels higher; its fourth column stays empty.
    EXPECT_EQ(layout.knobSliders[7], Rect(423, 360, 112, 86));
    EXPECT_EQ(layout.knobSliders[9], Rect(655, 360, 112, 86));
    EXPECT_EQ(layout.knobLabels[9], Rect(653, 446, 116, 16));

    // The temperament controls fill the synth panel's fourth column and end 10 inside its right
    // edge, at 882.
    EXPECT_EQ(layout.temperamentLabel, Rect(773, 96, 109, 20));
    EXPECT_EQ(layout.temperamentBox, Rect(773, 116, 109, 26));
    EXPECT_EQ(layout.temperamentKeyBox, Rect(792, 148, 70, 26));
}

TEST(EditorLayout, LongButtonTextsTakeTheirWidthFromTheTitleAndTheStatus)
{
    // Measures of 120, 130 and 110 exceed the minimums, so open, settings and panic take those
    // widths. The title shrinks to 742 − 8 − 64 = 670 and the status to 636 − 8 = 628.
    const EditorLayout layout = EditorLayout::compute(900, 600, {120, 130, 110, 16});
    EXPECT_EQ(layout.openButton, Rect(742, 16, 120, 28));
    EXPECT_EQ(layout.titleLabel, Rect(64, 8, 670, 24));
    EXPECT_EQ(layout.settingsButton, Rect(752, 568, 130, 28));
    EXPECT_EQ(layout.panicButton, Rect(636, 568, 110, 28));
    EXPECT_EQ(layout.statusLabel, Rect(8, 568, 628, 28));
}

TEST(EditorLayout, SmallestWindowKeepsEveryPlacePositive)
{
    const EditorLayout layout = EditorLayout::compute(760, 520, shortTexts);

    EXPECT_EQ(layout.presetArea.getWidth(), 334);
    // Here the panels split 302 pixels as 100, 100 and 102, with both extra pixels again on
    // chorus.
    EXPECT_EQ(layout.synthPanel.getHeight(), 100);
    EXPECT_EQ(layout.reverbPanel.getHeight(), 100);
    EXPECT_EQ(layout.chorusPanel.getHeight(), 102);
    EXPECT_EQ(layout.chorusPanel.getBottom(), layout.presetArea.getBottom());

    const Rect places[] = {layout.recentButton,   layout.openButton,      layout.titleLabel,
                           layout.infoLabel,      layout.settingsButton,  layout.panicButton,
                           layout.statusLabel,    layout.keyboard,        layout.onePresetButton,
                           layout.channelsButton, layout.mpeButton,       layout.presetArea,
                           layout.synthPanel,     layout.reverbPanel,     layout.chorusPanel,
                           layout.temperamentLabel, layout.temperamentBox, layout.temperamentKeyBox};
    for (const Rect& place : places)
        EXPECT_FALSE(place.isEmpty()) << place.toString();
    for (int knob = 0; knob < EditorLayout::knobCount; ++knob)
    {
        EXPECT_FALSE(layout.knobSliders[static_cast<size_t>(knob)].isEmpty()) << knob;
        EXPECT_FALSE(layout.knobLabels[static_cast<size_t>(knob)].isEmpty()) << knob;
    }
    EXPECT_GT(layout.channelRowWidth, 0);
}
