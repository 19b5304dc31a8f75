/*
 * Checks the settings popup menu that buildSettingsMenu makes from a SettingsMenuState. The item
 * IDs are fixed: polyphony items use the voice count as their ID, keyboard channels use 10000 plus
 * the channel, language items start at 30000, and the two switches are 20000 and 20001. The tests
 * read the menu back through describeTopLevel, submenuIds and findMenuItem, then compare texts,
 * enabled flags and ticks. They cover ticks that follow the state, items that are disabled, and
 * texts translated before the number is put in.
 */
#include "editor/SettingsMenu.h"
#include "tests/editor/MenuItems.h"
#include "tests/editor/ScopedLanguage.h"

#include <gtest/gtest.h>

namespace
{
// Polyphony 256 is one of the offered choices, and "de" matches the second language in the list,
// so exactly those items should be ticked.
SettingsMenuState typicalState()
{
    SettingsMenuState state;
    state.polyphony = 256;
    state.keyboardChannel = 3;
    state.languages = {{"en", "English"}, {"de", "Deutsch"}, {"fr", juce::String::fromUTF8("Fran\xc3\xa7" "ais")}};
    state.languageSetting = "de";
    return state;
}
} // namespace

TEST(SettingsMenu, ShowsEveryChoiceWithTheCurrentOneTicked)
{
    const juce::PopupMenu menu = buildSettingsMenu(typicalState());

    // Submenus appear as "Name >" and the separator as "-"; plain items appear as their ID
    // followed by their text.
    EXPECT_EQ(describeTopLevel(menu),
              juce::StringArray({"Polyphony >", "Keyboard >", "Language >", "-",
                                 "20000 Store the soundfont in the project",
                                 "20001 Channels and effects on their own outputs"}));
    EXPECT_EQ(submenuIds(menu, "Polyphony"), juce::Array<int>({64, 128, 256, 512, 1024, 2048, 4096}));
    // The 0 is the separator, which a JUCE PopupMenu gives item ID 0. The named languages follow
    // as 30001, 30002 and 30003, in the order of state.languages.
    EXPECT_EQ(submenuIds(menu, "Language"), juce::Array<int>({30000, 0, 30001, 30002, 30003}));
    // One keyboard item per MIDI channel, with IDs 10001 to 10016.
    EXPECT_EQ(submenuIds(menu, "Keyboard").size(), 16);

    struct Expected
    {
        int id;
        const char* text;
        bool ticked;
    };
    // A sample of the items from each submenu and both switches. Only 256 voices, channel 3 and
    // Deutsch match typicalState, so only they are ticked.
    const Expected items[] = {
        {64, "64 voices", false},         {256, "256 voices", true},        {4096, "4096 voices", false},
        {10001, "Channel 1", false},      {10003, "Channel 3", true},       {10016, "Channel 16", false},
        {30000, "System language", false}, {30001, "English", false},       {30002, "Deutsch", true},
        {20000, "Store the soundfont in the project", false},
        {20001, "Channels and effects on their own outputs", false}};
    for (const Expected& expected : items)
    {
        const auto item = findMenuItem(menu, expected.id);
        ASSERT_TRUE(item) << expected.id;
        EXPECT_EQ(item->text, expected.text) << expected.id;
        EXPECT_TRUE(item->enabled) << expected.id;
        EXPECT_EQ(item->ticked, expected.ticked) << expected.id;
    }
    // The language name is shown exactly as it is given in the state, non-ASCII letters included.
    EXPECT_EQ(findMenuItem(menu, 30003)->text, juce::String::fromUTF8("Fran\xc3\xa7" "ais"));
}

TEST(SettingsMenu, TicksFollowTheSettings)
{
    SettingsMenuState state = typicalState();
    // An empty language setting ticks "System language" and none of the named languages.
    state.languageSetting = {};
    state.storeSoundfont = true;
    state.multipleOutputs = true;
    const juce::PopupMenu menu = buildSettingsMenu(state);
    EXPECT_TRUE(findMenuItem(menu, 30000)->ticked);
    for (int id : {30001, 30002, 30003})
        EXPECT_FALSE(findMenuItem(menu, id)->ticked) << id;
    EXPECT_TRUE(findMenuItem(menu, 20000)->ticked);
    EXPECT_TRUE(findMenuItem(menu, 20001)->ticked);
    // A polyphony the menu does not offer ticks nothing.
    state.polyphony = 300;
    const juce::PopupMenu other = buildSettingsMenu(state);
    for (int voices : settingsMenu::polyphonyChoices)
        EXPECT_FALSE(findMenuItem(other, voices)->ticked) << voices;
}

TEST(SettingsMenu, ItemsThatCannotApplyAreDisabledAndUnticked)
{
    SettingsMenuState state = typicalState();
    // Both switches are set to on, yet the sfz file and the standalone mode must still leave them
    // disabled and unticked.
    state.sfzLoaded = true;
    state.storeSoundfont = true;
    state.standalone = true;
    state.multipleOutputs = true;
    const juce::PopupMenu menu = buildSettingsMenu(state);

    const auto store = findMenuItem(menu, settingsMenu::storeSoundfontId);
    EXPECT_EQ(store->text, "Store the soundfont in the project (not possible with an sfz file)");
    EXPECT_FALSE(store->enabled);
    EXPECT_FALSE(store->ticked);
    const auto outputs = findMenuItem(menu, settingsMenu::multipleOutputsId);
    EXPECT_EQ(outputs->text, "Channels and effects on their own outputs (not possible in the standalone application)");
    EXPECT_FALSE(outputs->enabled);
    EXPECT_FALSE(outputs->ticked);
}

// The number is put into the translated text, so German gives "512 Stimmen" and item 10010 gives
// "Kanal 10", while language names are not translated.
TEST(SettingsMenu, TextsAreTranslatedBeforeTheNumberGoesIn)
{
    const ScopedLanguage german("de");
    const juce::PopupMenu menu = buildSettingsMenu(typicalState());
    EXPECT_EQ(describeTopLevel(menu)[0], "Polyphonie >");
    EXPECT_EQ(findMenuItem(menu, 512)->text, "512 Stimmen");
    EXPECT_EQ(findMenuItem(menu, 10010)->text, "Kanal 10");
    // Language names stay in their own language.
    EXPECT_EQ(findMenuItem(menu, 30001)->text, "English");
}
