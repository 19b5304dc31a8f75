#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>

// Where every widget of the editor window goes, for one window size: a pure function of the
// size and of the few widths that depend on the current language, so the layout can be
// checked without building a window.
struct EditorLayout
{
    static constexpr int knobCount = 10;
    static constexpr int channelRowCount = 16;
    static constexpr int channelRowHeight = 28;

    // Widths the layout takes from the widgets themselves.
    struct Measures
    {
        int openButtonWidth = 0;     // best width of "Open..." at height 28
        int settingsButtonWidth = 0; // best width of "Settings" at height 28
        int panicButtonWidth = 0;    // best width of "Panic" at height 28
        int scrollBarThickness = 0;  // of the channel rows' viewport
    };

    static EditorLayout compute(int width, int height, const Measures& measures);

    juce::Rectangle<int> recentButton, openButton, titleLabel, infoLabel;
    juce::Rectangle<int> settingsButton, panicButton, statusLabel;
    juce::Rectangle<int> keyboard;
    juce::Rectangle<int> onePresetButton, channelsButton, mpeButton;
    // The preset list and the channel rows' viewport share one place; one is shown at a time.
    juce::Rectangle<int> presetArea;
    // Size of the component holding the 16 rows, each channelRowHeight high and as wide.
    int channelRowWidth = 0;
    juce::Rectangle<int> synthPanel, reverbPanel, chorusPanel;
    // In the order gain, transpose, tuning, the four reverb and the three chorus knobs.
    std::array<juce::Rectangle<int>, knobCount> knobSliders, knobLabels;
    juce::Rectangle<int> temperamentLabel, temperamentBox, temperamentKeyBox;
};
