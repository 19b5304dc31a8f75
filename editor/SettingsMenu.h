#pragma once

#include "plugin/Languages.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

// The "Settings" menu of the editor: what it shows follows from a few values the editor
// reads, so the menu can be built and inspected without a window.
namespace settingsMenu
{
// Item ids. Polyphony items carry their number of voices.
inline constexpr int polyphonyChoices[] = {64, 128, 256, 512, 1024, 2048, 4096};
inline constexpr int maxPolyphonyId = 4096;
inline constexpr int keyboardChannelBase = 10000; // + channel 1 to 16
inline constexpr int storeSoundfontId = 20000;
inline constexpr int multipleOutputsId = 20001;
inline constexpr int systemLanguageId = 30000;
inline constexpr int firstLanguageId = 30001; // + index in the language list
} // namespace settingsMenu

struct SettingsMenuState
{
    int polyphony = 0;
    int keyboardChannel = 1; // 1 to 16
    std::vector<Language> languages;
    juce::String languageSetting; // empty: the system language
    bool sfzLoaded = false;
    bool storeSoundfont = false;
    bool standalone = false;
    bool multipleOutputs = false;
};

// Submenus "Polyphony", "Keyboard" and "Language", then the project storage and the
// outputs items, with their ticks and enabled states, in the current language.
juce::PopupMenu buildSettingsMenu(const SettingsMenuState& state);
