/*
 * Tests the helpers behind opening soundfonts. isSoundfontPath accepts a file by its last
 * extension in any letter case, and firstSoundfontPath picks the first match from a list of
 * dropped paths. fileDialogStartFolder falls back to the home folder. The recent-files list is
 * read from the shared settings file, and its popup menu is built from that list. The recent-files
 * test writes the settings through one PropertiesFile and reads them through a second one, as two
 * plugin instances would.
 */
#include "editor/RecentFilesMenu.h"
#include "editor/SoundfontFiles.h"
#include "plugin/UserSettings.h"
#include "tests/editor/MenuItems.h"
#include "tests/support/TestPaths.h"
#include "tests/support/TextFiles.h"

#include <gtest/gtest.h>

#include <filesystem>

TEST(SoundfontFiles, TheFourExtensionsInAnyCase)
{
    // Only the last extension counts: "x.txt.sf2" is accepted and "b.sf2.txt" is refused; a name
    // without a dot and the empty string are refused too.
    for (const char* path : {"/a/b.sf2", "/a/b.SF2", "b.Sf3", "/a/b.sfz", "/a/b.DLS", "/a/x.txt.sf2"})
        EXPECT_TRUE(isSoundfontPath(path)) << path;
    for (const char* path : {"/a/b.txt", "/a/b.sf2.txt", "/a/sf2", "/a/b.sf", "/a/b.wav", ""})
        EXPECT_FALSE(isSoundfontPath(path)) << path;
}

TEST(SoundfontFiles, FirstSoundfontInTheGivenOrder)
{
    // The first match in the given order wins, whatever its extension; if nothing matches, the
    // result is an empty string.
    EXPECT_EQ(firstSoundfontPath({"/x/notes.txt", "/x/b.SF2"}), "/x/b.SF2");
    EXPECT_EQ(firstSoundfontPath({"/x/a.txt", "/x/first.sfz", "/x/second.sf2"}), "/x/first.sfz");
    EXPECT_EQ(firstSoundfontPath({"/x/notes.txt"}), "");
    EXPECT_EQ(firstSoundfontPath({}), "");
}

TEST(SoundfontFiles, DialogStartsInTheFolderOfTheLastSoundfont)
{
    const std::filesystem::path folder = testpaths::freshTempFolder("DialogStartFolder");
    const juce::File home = juce::File::getSpecialLocation(juce::File::userHomeDirectory);
    const juce::String piano = juce::String((folder / "Sounds" / "Piano.sf2").string());
    std::filesystem::create_directories(folder / "Sounds");

    // The start folder is the file's parent folder, provided that folder exists.
    EXPECT_EQ(fileDialogStartFolder(piano), juce::File((folder / "Sounds").string()));
    // The file itself need not exist any more, its folder must.
    EXPECT_EQ(fileDialogStartFolder(juce::String((folder / "Gone" / "Piano.sf2").string())), home);
    EXPECT_EQ(fileDialogStartFolder({}), home);
    // An empty path and a relative path both fall back to the home folder.
    EXPECT_EQ(fileDialogStartFolder("Sounds/Piano.sf2"), home);
}

TEST(SoundfontFiles, RecentFilesThatVanishedAreLeftOut)
{
    const std::filesystem::path folder = testpaths::freshTempFolder("RecentFilesThatVanished");
    const auto kept = testfiles::writeTextFile(folder / "Sounds" / "Piano.sf2", "x");
    const auto alsoKept = testfiles::writeTextFile(folder / "Organ.sf3", "x");
    {
        // Written by another instance: the reader reloads the file.
        juce::PropertiesFile other(getSettingsOptions());
        // Five entries: an existing file, a deleted file, a relative path, a folder, and a second
        // existing file. Only the two existing files must come back, in their stored order.
        const std::string lines[] = {kept.string(), (folder / "deleted.sf2").string(), "relative.sf2",
                                     folder.string(), alsoKept.string()};
        juce::StringArray stored;
        for (const std::string& line : lines)
            stored.add(line);
        // The whole list is stored as one value, with the paths joined by newlines.
        other.setValue(recentFilesSettingKey, stored.joinIntoString("\n"));
        ASSERT_TRUE(other.saveIfNeeded());
    }
    juce::PropertiesFile settings(getSettingsOptions());
    const juce::StringArray files = readExistingRecentFiles(settings);
    EXPECT_EQ(files, juce::StringArray(juce::String(kept.string()), juce::String(alsoKept.string())));

    const juce::PopupMenu menu = buildRecentFilesMenu(files);
    // Items are numbered from 1, and each shows the file name followed by its folder in
    // parentheses.
    EXPECT_EQ(describeTopLevel(menu),
              juce::StringArray("1 Piano.sf2   (" + juce::String((folder / "Sounds").string()) + ")",
                                "2 Organ.sf3   (" + juce::String(folder.string()) + ")"));
    EXPECT_TRUE(findMenuItem(menu, 1)->enabled);
    EXPECT_FALSE(findMenuItem(menu, 1)->ticked);
}

TEST(SoundfontFiles, NoRecentFileGivesOneDisabledItem)
{
    // An empty list gives a single disabled item with ID -1, so the menu is never empty.
    const juce::PopupMenu menu = buildRecentFilesMenu({});
    EXPECT_EQ(describeTopLevel(menu), juce::StringArray({"-1 No recent soundfont"}));
    EXPECT_FALSE(findMenuItem(menu, -1)->enabled);
}
