#pragma once

#include <juce_data_structures/juce_data_structures.h>

// The per-user settings file that every instance of every deliverable shares:
// $XDG_CONFIG_HOME/Orvanelle/Orvanelle plugin.settings (default ~/.config), XML.

// Keys of the settings file.
inline constexpr const char* languageSettingKey = "language";
inline constexpr const char* recentFilesSettingKey = "recentFiles";

// How many recent soundfonts the file keeps.
inline constexpr int maxRecentFiles = 10;

// The options every opener of the settings file uses; a new value each call, so a
// changed XDG_CONFIG_HOME is followed.
juce::PropertiesFile::Options getSettingsOptions();

// Re-reads the file and gives the recent soundfonts, most recent first, at most ten.
juce::StringArray readRecentFiles(juce::PropertiesFile& settings);

// After a successful load: re-reads the file (other instances and processes may have
// written it), puts the path at the front of the recent files without a duplicate
// (exact comparison), keeps ten and saves at once. A path that names no existing file
// is not added. Returns whether the list changed.
bool addRecentFile(juce::PropertiesFile& settings, const juce::String& path);
