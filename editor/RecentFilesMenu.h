#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The menu of the recent soundfonts: item j (from 1) opens file j - 1, shown as its name,
// three blanks and its folder in parentheses; without files, the disabled "No recent
// soundfont" (id -1).
juce::PopupMenu buildRecentFilesMenu(const juce::StringArray& paths);
