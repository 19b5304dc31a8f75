/*
 * Tests where the user settings file lives and how it stores values, mostly the recent files list.
 * Each test sets up its own home through ScopedSettingsHome before opening any PropertiesFile.
 * addRecentFile returns whether the list changed and saves at once, keeping entries other
 * instances wrote in the meantime. readRecentFiles gives at most ten paths, newest first.
 */
#include "plugin/UserSettings.h"

#include "tests/support/ScopedSettingsHome.h"

#include <gtest/gtest.h>

#include <fstream>

namespace
{
juce::File settingsFile()
{
    // The path getSettingsOptions gives under the current environment variables.
    return getSettingsOptions().getDefaultFile();
}

// Creates an empty file and gives its full path.
juce::String makeFile(const std::filesystem::path& folder, const std::string& name)
{
    // Writes one byte, so the path is an existing regular file, which addRecentFile requires.
    std::filesystem::create_directories(folder);
    std::ofstream(folder / name) << "x";
    return juce::String((folder / name).string());
}

std::vector<juce::String> toVector(const juce::StringArray& strings)
{
    // Converts to a vector so gtest can compare and print the lists.
    return {strings.begin(), strings.end()};
}
} // namespace

TEST(UserSettings, FileLivesInTheXdgConfigFolderWithFallbacks)
{
    ScopedSettingsHome scope("settings-location");
    const std::string home = scope.home().string();
    struct Case
    {
        const char* xdg; // null: unset
        std::string expectedFolder;
    };
    // An absolute XDG_CONFIG_HOME is used as given. When it is unset, empty or relative, the
    // fallback is .config inside the home folder.
    const Case cases[] = {
        {"/somewhere/config", "/somewhere/config/Orvanelle"},
        {nullptr, home + "/.config/Orvanelle"},
        {"", home + "/.config/Orvanelle"},
        {"relative/config", home + "/.config/Orvanelle"},
    };
    for (const Case& c : cases)
    {
        if (c.xdg)
            setenv("XDG_CONFIG_HOME", c.xdg, 1);
        else
            unsetenv("XDG_CONFIG_HOME");
        EXPECT_EQ(settingsFile().getFullPathName(),
                  juce::String(c.expectedFolder + "/Orvanelle plugin.settings"))
            << (c.xdg ? c.xdg : "(unset)");
    }
}

TEST(UserSettings, ValuesRoundTripThroughAnXmlFile)
{
    ScopedSettingsHome scope("settings-round-trip");
    {
        juce::ApplicationProperties properties;
        properties.setStorageParameters(getSettingsOptions());
        properties.getUserSettings()->setValue(languageSettingKey, "fr");
        // Recent files are kept as one value of newline-separated paths.
        properties.getUserSettings()->setValue(recentFilesSettingKey, "/a.sf2\n/b.sf2");
    } // saved when the object goes

    const juce::File file = settingsFile();
    ASSERT_TRUE(file.existsAsFile());
    EXPECT_EQ(file.getParentDirectory().getFullPathName(),
              juce::String((scope.configFolder() / "Orvanelle").string()));
    const std::unique_ptr<juce::XmlElement> xml = juce::parseXML(file);
    ASSERT_NE(xml, nullptr);
    // A PropertiesFile stored as XML has a PROPERTIES root element.
    EXPECT_EQ(xml->getTagName(), "PROPERTIES");

    juce::PropertiesFile reread(getSettingsOptions());
    EXPECT_EQ(reread.getValue(languageSettingKey), "fr");
    EXPECT_EQ(reread.getValue(recentFilesSettingKey), "/a.sf2\n/b.sf2");
}

TEST(UserSettings, MissingFileGivesEmptyValues)
{
    ScopedSettingsHome scope("settings-missing");
    juce::PropertiesFile settings(getSettingsOptions());
    EXPECT_EQ(settings.getValue(languageSettingKey), "");
    // A missing file gives an empty recent list, not an error.
    EXPECT_TRUE(readRecentFiles(settings).isEmpty());
}

TEST(UserSettings, RecentFilesKeepTenMostRecentFirstWithoutDuplicates)
{
    ScopedSettingsHome scope("settings-recent");
    juce::StringArray paths;
    // Eleven files, one more than the list holds.
    for (int i = 0; i < 11; ++i)
        paths.add(makeFile(scope.home() / "fonts", "font" + std::to_string(i) + ".sf2"));

    juce::PropertiesFile settings(getSettingsOptions());
    for (const juce::String& path : paths)
        EXPECT_TRUE(addRecentFile(settings, path));

    juce::StringArray expected;
    // Newest first, font10 down to font1, and font0, added first, has dropped off.
    for (int i = 10; i >= 1; --i)
        expected.add(paths[i]);
    EXPECT_EQ(toVector(readRecentFiles(settings)), toVector(expected)) << "the oldest is dropped";

    // Reopening a listed file moves it to the front.
    EXPECT_TRUE(addRecentFile(settings, paths[4]));
    expected.removeString(paths[4]);
    expected.insert(0, paths[4]);
    EXPECT_EQ(toVector(readRecentFiles(settings)), toVector(expected));

    // Already at the front: nothing changes.
    EXPECT_FALSE(addRecentFile(settings, paths[4]));

    // Saved at once: a fresh reader sees the list without any explicit save.
    juce::PropertiesFile other(getSettingsOptions());
    EXPECT_EQ(toVector(readRecentFiles(other)), toVector(expected));
}

TEST(UserSettings, RecentFilesCompareExactlyAndIgnoreMissingFiles)
{
    ScopedSettingsHome scope("settings-recent-exact");
    const juce::String upper = makeFile(scope.home(), "A.sf2");
    const juce::String lower = makeFile(scope.home(), "a.sf2");
    juce::PropertiesFile settings(getSettingsOptions());

    EXPECT_TRUE(addRecentFile(settings, upper));
    EXPECT_TRUE(addRecentFile(settings, lower));
    // A missing file, a folder and a relative path are all refused and never listed.
    EXPECT_FALSE(addRecentFile(settings, juce::String((scope.home() / "gone.sf2").string())));
    EXPECT_FALSE(addRecentFile(settings, juce::String(scope.home().string())))
        << "a folder is no soundfont file";
    EXPECT_FALSE(addRecentFile(settings, "relative.sf2"));

    // Paths that differ only by case are separate entries, and lower was added last, so it leads.
    EXPECT_EQ(toVector(readRecentFiles(settings)), (std::vector<juce::String>{lower, upper}));
}

TEST(UserSettings, RecentFilesMergeWhatOtherInstancesWrote)
{
    ScopedSettingsHome scope("settings-recent-merge");
    const juce::String first = makeFile(scope.home(), "first.sf2");
    const juce::String second = makeFile(scope.home(), "second.sf2");

    // Both instances open the file before either adds anything.
    juce::PropertiesFile one(getSettingsOptions());
    juce::PropertiesFile two(getSettingsOptions());
    EXPECT_TRUE(addRecentFile(one, first));
    EXPECT_TRUE(addRecentFile(two, second));

    juce::PropertiesFile reader(getSettingsOptions());
    EXPECT_EQ(toVector(readRecentFiles(reader)), (std::vector<juce::String>{second, first}));
}

TEST(UserSettings, StoredListLongerThanTenIsReadAsItsFirstTen)
{
    ScopedSettingsHome scope("settings-recent-long");
    juce::StringArray lines;
    for (int i = 0; i < 12; ++i)
        lines.add("/fonts/" + juce::String(i) + ".sf2");
    juce::PropertiesFile settings(getSettingsOptions());
    settings.setValue(recentFilesSettingKey, lines.joinIntoString("\n"));
    settings.saveIfNeeded();

    juce::StringArray expected = lines;
    // Only the first ten stored lines are read.
    expected.removeRange(10, 2);
    EXPECT_EQ(toVector(readRecentFiles(settings)), toVector(expected));

    // Adding one more keeps ten: the new one and the first nine.
    const juce::String added = makeFile(scope.home(), "new.sf2");
    EXPECT_TRUE(addRecentFile(settings, added));
    expected.insert(0, added);
    // The tenth old entry drops off, leaving the added path and the first nine.
    expected.removeRange(10, 1);
    EXPECT_EQ(toVector(readRecentFiles(settings)), toVector(expected));
}
