#include "plugin/UserSettings.h"

#include <juce_gui_extra/juce_gui_extra.h>

#include <cstdlib>

namespace
{
// The XDG base directory for configuration; a relative or empty value is ignored, as
// the XDG rules ask.
juce::File configurationFolder()
{
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    if (xdg != nullptr && xdg[0] == '/')
        return juce::File(juce::String::fromUTF8(xdg));
    return juce::File::getSpecialLocation(juce::File::userHomeDirectory).getChildFile(".config");
}

juce::RecentlyOpenedFilesList recentFilesOf(juce::PropertiesFile& settings)
{
    juce::RecentlyOpenedFilesList list;
    list.setMaxNumberOfItems(maxRecentFiles);
    list.restoreFromString(settings.getValue(recentFilesSettingKey));
    return list;
}
} // namespace

juce::PropertiesFile::Options getSettingsOptions()
{
    juce::PropertiesFile::Options options;
    options.applicationName = "Orvanelle plugin";
    options.filenameSuffix = ".settings";
    // An absolute folder name replaces the framework's default of a visible folder in
    // the home folder.
    options.folderName = configurationFolder().getChildFile("Orvanelle").getFullPathName();
    options.osxLibrarySubFolder = "Application Support";
    options.commonToAllUsers = false;
    options.ignoreCaseOfKeyNames = false;
    options.doNotSave = false;
    options.millisecondsBeforeSaving = 3000;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    options.processLock = nullptr;
    return options;
}

juce::StringArray readRecentFiles(juce::PropertiesFile& settings)
{
    settings.reload();
    // Read as text, as the list keeps it: a line is not turned into a file name here.
    juce::StringArray files;
    files.addLines(settings.getValue(recentFilesSettingKey));
    files.removeRange(maxRecentFiles, files.size());
    return files;
}

bool addRecentFile(juce::PropertiesFile& settings, const juce::String& path)
{
    if (!juce::File::isAbsolutePath(path) || !juce::File(path).existsAsFile())
        return false;
    settings.reload();
    juce::RecentlyOpenedFilesList list = recentFilesOf(settings);
    list.addFile(juce::File(path));
    const juce::String joined = list.toString();
    if (joined == settings.getValue(recentFilesSettingKey))
        return false;
    settings.setValue(recentFilesSettingKey, joined);
    settings.saveIfNeeded();
    return true;
}
