/*
 * Carves the window into widget places by peeling strips off one shrinking rectangle: the header
 * from the top, then the footer and the keyboard from the bottom, then a body split into a left
 * column (mode buttons over the preset area) and a right column of three stacked panels. Each
 * removeFrom call takes its strip from what is left, so the order of removals decides who keeps
 * space in a small window. Knob places are filled across the three panels in one index order, 0 to
 * 9.
 */
#include "editor/EditorLayout.h"

#include <algorithm>

namespace
{
constexpr int headerHeight = 60;
constexpr int footerHeight = 36;
constexpr int keyboardHeight = 90;
constexpr int buttonHeight = 28;
constexpr int panelGap = 8;
constexpr int panelTitleHeight = 18;
constexpr int knobLabelHeight = 16;
constexpr int knobColumnsPerPanel = 4;
} // namespace

EditorLayout EditorLayout::compute(int width, int height, const Measures& measures)
{
    EditorLayout layout;
    juce::Rectangle<int> area(0, 0, width, height);

    // The 60-pixel band less 8 on each side leaves 44 pixels of height, and the first 56 pixels of
    // width go to the logo.
    auto header = area.removeFromTop(headerHeight).reduced(8, 8);
    header.removeFromLeft(56); // the logo is painted here
    layout.recentButton = header.removeFromRight(28).withSizeKeepingCentre(28, buttonHeight);
    header.removeFromRight(2);
    // Floors keep buttons usable when a translation gives a very short text.
    const int openWidth = std::max(measures.openButtonWidth, 90);
    layout.openButton = header.removeFromRight(openWidth).withSizeKeepingCentre(openWidth, buttonHeight);
    header.removeFromRight(8);
    layout.titleLabel = header.removeFromTop(24);
    layout.infoLabel = header;

    auto footer = area.removeFromBottom(footerHeight).reduced(8, 4);
    footer.removeFromRight(10); // the resize corner
    layout.settingsButton = footer.removeFromRight(std::max(measures.settingsButtonWidth, 90));
    footer.removeFromRight(6);
    layout.panicButton = footer.removeFromRight(std::max(measures.panicButtonWidth, 80));
    layout.statusLabel = footer;

    layout.keyboard = area.removeFromBottom(keyboardHeight).reduced(8, 2);

    auto body = area.reduced(8, 8);
    // A host that shrinks the window below its limits must not get a negative column.
    const int leftWidth = std::max(body.getWidth(), 0) * 45 / 100;
    auto left = body.removeFromLeft(leftWidth);
    auto modeRow = left.removeFromTop(buttonHeight);
    // Each of the first two mode buttons gets two fifths and MPE gets the rest: from 397, that is
    // 158, 158 and 81.
    const int modeWidth = left.getWidth() * 2 / 5;
    layout.onePresetButton = modeRow.removeFromLeft(modeWidth);
    layout.channelsButton = modeRow.removeFromLeft(modeWidth);
    layout.mpeButton = modeRow;
    left.removeFromTop(6);
    layout.presetArea = left;
    // The scroll bar's thickness is taken off so that the rows never lie under the vertical bar.
    layout.channelRowWidth = left.getWidth() - measures.scrollBarThickness;

    body.removeFromLeft(10);
    auto right = body;
    // Two gaps are taken off, then the rest is split three ways, and chorus takes the remainder: a
    // 398-pixel body gives 127, 127 and 128.
    const int panelHeight = (right.getHeight() - 2 * panelGap) / 3;
    layout.synthPanel = right.removeFromTop(panelHeight);
    right.removeFromTop(panelGap);
    layout.reverbPanel = right.removeFromTop(panelHeight);
    right.removeFromTop(panelGap);
    layout.chorusPanel = right;

    // Lays out `count` knob columns from `first` on; returns what is left of the panel.
    const auto layOutKnobs = [&layout](juce::Rectangle<int> panel, int first, int count) {
        auto inner = panel.reduced(6, 4);
        inner.removeFromTop(panelTitleHeight); // the painted title
        // Every panel is cut into four columns. Synth and chorus use three of them, and reverb
        // uses all four.
        const int columnWidth = inner.getWidth() / knobColumnsPerPanel;
        for (int knob = first; knob < first + count; ++knob)
        {
            auto column = inner.removeFromLeft(columnWidth);
            layout.knobLabels[static_cast<size_t>(knob)] = column.removeFromBottom(knobLabelHeight);
            layout.knobSliders[static_cast<size_t>(knob)] = column.reduced(2, 0);
        }
        return inner;
    };
    // The fourth column of the synth panel is what the helper returns, and it holds the
    // temperament controls.
    auto temperament = layOutKnobs(layout.synthPanel, 0, 3).reduced(4, 6);
    layOutKnobs(layout.reverbPanel, 3, 4);
    layOutKnobs(layout.chorusPanel, 7, 3);

    layout.temperamentLabel = temperament.removeFromTop(20);
    layout.temperamentBox = temperament.removeFromTop(26);
    temperament.removeFromTop(6);
    // The key box is fixed at 70 x 26, centred in its strip.
    layout.temperamentKeyBox = temperament.removeFromTop(26).withSizeKeepingCentre(70, 26);
    return layout;
}
