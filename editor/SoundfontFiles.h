#pragma once

#include <juce_data_structures/juce_data_structures.h>

// Which files the editor offers and accepts as soundfonts, and where its file dialog starts.

// The file dialog's patterns.
inline constexpr const char* soundfontFilePatterns = "*.sf2;*.sf3;*.sfz;*.dls";

// Whether the path ends with .sf2, .sf3, .sfz or .dls, in any letter case.
bool isSoundfontPath(const juce::String& path);

// The first soundfont among the paths, in their order; empty when there is none.
juce::String firstSoundfontPath(const juce::StringArray& paths);

// The folder of the soundfont loaded last when it still exists, else the home folder.
// The path may come from a restored project, so a relative one counts as none.
juce::File fileDialogStartFolder(const juce::String& soundfontPath);

// The recent soundfonts that still exist as files, most recent first; reloads the
// settings file first, so that files opened by other instances appear.
juce::StringArray readExistingRecentFiles(juce::PropertiesFile& settings);
