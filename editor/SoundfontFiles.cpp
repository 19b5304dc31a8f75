/*
 * Tests paths by extension, picks the first soundfont of a drop, chooses the file dialog's start
 * folder and filters the recent list. The disk is consulted to check that a folder or file exists.
 */
#include "editor/SoundfontFiles.h"

#include "plugin/UserSettings.h"

bool isSoundfontPath(const juce::String& path)
{
    // A case-insensitive suffix test: "Piano.SF2" matches, and so does a path whose file name is
    // only the extension.
    for (const char* extension : {".sf2", ".sf3", ".sfz", ".dls"})
        if (path.endsWithIgnoreCase(extension))
            return true;
    return false;
}

juce::String firstSoundfontPath(const juce::StringArray& paths)
{
    for (const juce::String& path : paths)
        if (isSoundfontPath(path))
            return path;
    return {};
}

juce::File fileDialogStartFolder(const juce::String& soundfontPath)
{
    // juce::File needs an absolute path, so a relative or empty one goes straight to the home
    // folder.
    if (juce::File::isAbsolutePath(soundfontPath))
    {
        const juce::File folder = juce::File(soundfontPath).getParentDirectory();
        if (folder.isDirectory())
            return folder;
    }
    return juce::File::getSpecialLocation(juce::File::userHomeDirectory);
}

juce::StringArray readExistingRecentFiles(juce::PropertiesFile& settings)
{
    juce::StringArray files = readRecentFiles(settings);
    // A line the file holds may be anything; only absolute paths of existing files are shown.
    files.strings.removeIf([](const juce::String& path) {
        return !juce::File::isAbsolutePath(path) || !juce::File(path).existsAsFile();
    });
    return files;
}
