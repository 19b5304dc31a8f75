/*
 * Drives the editor's settings and recent-file callbacks, file dialog and drag-and-drop through
 * EditorAccess, then checks the processor, keyboard, translation state and stored settings.
 * Settings results are plain ints: polyphony values, 10000 plus a MIDI channel, fixed ids for the
 * two toggles, and language ids counted from firstLanguageId. Soundfonts are written into a
 * temporary folder named after the running test, and each load is awaited with waitForLoad before
 * its path or error is read.
 */
#include "editor/EditorColours.h"
#include "editor/SettingsMenu.h"
#include "plugin/TranslationState.h"
#include "plugin/UserSettings.h"
#include "tests/editor/EditorFixture.h"
#include "tests/editor/MenuItems.h"
#include "tests/editor/ScopedLanguage.h"

#include <gtest/gtest.h>

namespace
{
class EditorActions : public EditorTest
{
protected:
    std::filesystem::path writeSoundfont(const std::string& name)
    {
        // Each file gets three presets, so any written soundfont is loadable.
        return writeThreePresetSoundfont(folder / name);
    }

    // Naming the folder after the current test keeps each test's files apart.
    const std::filesystem::path folder = testpaths::freshTempFolder(
        std::string("EditorActions_") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
};

juce::String settingsButtonText(PluginEditor& editor)
{
    return EditorAccess::settingsButton(editor).getButtonText();
}
} // namespace

TEST_F(EditorActions, SettingsResultsChangeWhatTheyName)
{
    ChangeCounter changes(processor);
    // The result handler is called directly, as if the menu had returned that id.
    const auto handle = [this](int result) { EditorAccess::handleSettingsResult(*editor, result); };

    handle(512);
    EXPECT_EQ(processor.getPolyphony(), 512);
    // Setting a new polyphony delivers exactly one change notification.
    EXPECT_EQ(changes.delivered(), 1);
    // The polyphony in force changes nothing.
    handle(512);
    EXPECT_EQ(changes.delivered(), 1);

    juce::MidiKeyboardComponent& keyboard = EditorAccess::keyboard(*editor);
    // 10010 means channel 10; the display mask counts channel 1 as bit 0, so channel 10 is bit 9.
    handle(10010);
    EXPECT_EQ(keyboard.getMidiChannel(), 10);
    EXPECT_EQ(keyboard.getMidiChannelsToDisplay(), 1 << 9);
    handle(10001);
    EXPECT_EQ(keyboard.getMidiChannel(), 1);
    EXPECT_EQ(keyboard.getMidiChannelsToDisplay(), 1);

    // Each toggle id flips its value, so the first pass turns both on and the second turns them
    // off.
    for (bool expected : {true, false})
    {
        handle(settingsMenu::storeSoundfontId);
        EXPECT_EQ(processor.storeSoundfont, expected);
        handle(settingsMenu::multipleOutputsId);
        EXPECT_EQ(processor.multipleOutputs.load(), expected);
    }
    // The four toggles together add one delivered change here.
    EXPECT_EQ(changes.delivered(), 2);

    // A dismissed menu and ids no item has change nothing.
    const int version = getTranslationVersion();
    // Covers a dismissed menu (0), -1, ids just outside channels 1–16 (10000, 10017), other unused
    // ids, and the id one past the language list.
    for (int result : {0, -1, 10000, 10017, 20002, 29999, 30001 + static_cast<int>(getLanguages().size()), 99999})
        handle(result);
    EXPECT_EQ(changes.delivered(), 2);
    EXPECT_EQ(processor.getPolyphony(), 512);
    EXPECT_EQ(keyboard.getMidiChannel(), 1);
    EXPECT_FALSE(processor.storeSoundfont);
    EXPECT_EQ(getTranslationVersion(), version);
}

TEST_F(EditorActions, LanguageChoicesReapplyTheTextsAtOnce)
{
    const ScopedLanguage english("en");
    const std::vector<Language> languages = getLanguages();
    const auto german = std::find_if(languages.begin(), languages.end(), [](const Language& l) { return l.code == "de"; });
    ASSERT_NE(german, languages.end());
    // A language's id is firstLanguageId plus its index in getLanguages.
    const int germanId = settingsMenu::firstLanguageId + static_cast<int>(german - languages.begin());

    EditorAccess::handleSettingsResult(*editor, germanId);
    EXPECT_EQ(getTranslationState().getLanguageSetting(), "de");
    EXPECT_EQ(settingsButtonText(*editor), "Einstellungen");

    // The language already set bumps no version, yet this editor re-reads its texts.
    const int version = getTranslationVersion();
    // The text is overwritten so that the next check proves the editor re-applied its texts.
    EditorAccess::settingsButton(*editor).setButtonText("stale");
    EditorAccess::handleSettingsResult(*editor, germanId);
    EXPECT_EQ(getTranslationVersion(), version);
    EXPECT_EQ(settingsButtonText(*editor), "Einstellungen");

    EditorAccess::handleSettingsResult(*editor, settingsMenu::systemLanguageId);
    // Choosing the system language stores an empty setting, both in the state and in the settings
    // file read back from disk.
    EXPECT_EQ(getTranslationState().getLanguageSetting(), "");
    juce::PropertiesFile stored(getSettingsOptions());
    EXPECT_EQ(stored.getValue(languageSettingKey), "");
}

TEST_F(EditorActions, SettingsMenuShowsTheProcessorsState)
{
    processor.setPolyphony(2048);
    processor.storeSoundfont = true;
    processor.multipleOutputs = true;
    // 10005 picks channel 5, so its item should show ticked.
    EditorAccess::handleSettingsResult(*editor, 10005);
    {
        const juce::ScopedLock lock(processor.soundfontLock);
        // The path is written under soundfontLock, the lock the processor's path is read under.
        processor.soundfontPath = "/x/Piano.SFZ";
    }
    const juce::PopupMenu sfzMenu = buildSettingsMenu(EditorAccess::settingsMenuState(*editor));
    EXPECT_TRUE(findMenuItem(sfzMenu, 2048)->ticked);
    EXPECT_FALSE(findMenuItem(sfzMenu, 1024)->ticked);
    EXPECT_TRUE(findMenuItem(sfzMenu, 10005)->ticked);
    EXPECT_FALSE(findMenuItem(sfzMenu, 10001)->ticked);
    const auto store = findMenuItem(sfzMenu, settingsMenu::storeSoundfontId);
    // With an SFZ path the store item is disabled and unticked even though storeSoundfont is true;
    // the uppercase extension is still recognised.
    EXPECT_FALSE(store->enabled);
    EXPECT_FALSE(store->ticked);
    EXPECT_TRUE(findMenuItem(sfzMenu, settingsMenu::multipleOutputsId)->ticked);
    EXPECT_TRUE(findMenuItem(sfzMenu, settingsMenu::multipleOutputsId)->enabled);

    {
        const juce::ScopedLock lock(processor.soundfontLock);
        processor.soundfontPath = "/x/Piano.sf2";
    }
    const juce::PopupMenu sf2Menu = buildSettingsMenu(EditorAccess::settingsMenuState(*editor));
    // The same flag with an .sf2 path makes the item enabled and ticked again.
    EXPECT_TRUE(findMenuItem(sf2Menu, settingsMenu::storeSoundfontId)->enabled);
    EXPECT_TRUE(findMenuItem(sf2Menu, settingsMenu::storeSoundfontId)->ticked);
}

TEST_F(EditorActions, RecentFileChoicesLoadTheirFile)
{
    const auto first = writeSoundfont("first.sf2");
    const auto second = writeSoundfont("second.sf2");
    const juce::StringArray paths{first.string(), second.string()};
    const auto choose = EditorAccess::recentFilesCallback(*editor, paths);

    // Results are 1-based indices into the paths, so 0, -1 and 3 ask for no load.
    for (int result : {0, -1, 3})
        choose(result);
    EXPECT_EQ(processor.loadRequestId.load(), 0);

    // 2 picks the second path.
    choose(2);
    waitForLoad(processor);
    EXPECT_EQ(pathOf(processor), juce::String(second.string()));
    // A file deleted after the menu was built still goes to the load, which reports it.
    std::filesystem::remove(first);
    choose(1);
    waitForLoad(processor);
    const juce::ScopedLock lock(processor.soundfontLock);
    // The missing file surfaces as the processor's error text.
    EXPECT_EQ(processor.errorText, "cannot open the file");
}

TEST_F(EditorActions, CallbacksAfterTheEditorClosedDoNothing)
{
    const auto file = writeSoundfont("a.sf2");
    // Both callbacks are taken while the editor exists, so they outlive it.
    const auto settingsChosen = EditorAccess::settingsCallback(*editor);
    const auto recentChosen = EditorAccess::recentFilesCallback(*editor, {file.string()});
    // A menu and the file dialog still open as the host closes the window.
    click("settings");
    EditorAccess::openFile(*editor);
    dispatchMessages();
    EXPECT_GT(juce::ModalComponentManager::getInstance()->getNumModalComponents(), 0);

    // Destroying the editor must close its open menu and dialog.
    editor.reset();
    dispatchMessages(100);
    settingsChosen(512);
    settingsChosen(settingsMenu::storeSoundfontId);
    recentChosen(1);

    // Callbacks called after the close leave polyphony, the store flag and the load request
    // untouched.
    EXPECT_EQ(processor.getPolyphony(), PluginProcessor::defaultPolyphony);
    EXPECT_FALSE(processor.storeSoundfont);
    EXPECT_EQ(processor.loadRequestId.load(), 0);
    EXPECT_EQ(juce::ModalComponentManager::getInstance()->getNumModalComponents(), 0);
    // No menu is left to dismiss.
    EXPECT_FALSE(juce::PopupMenu::dismissAllActiveMenus());
}

TEST_F(EditorActions, FileDialogStartsInTheLastFolderAndLoadsTheChosenFile)
{
    const auto loaded = writeSoundfont("Sounds/Piano.sf2");
    const auto chosen = writeSoundfont("Sounds/Other.sf2");
    // Loading first gives the dialog a last folder to start in.
    loadAndWait(loaded);

    EditorAccess::openFile(*editor);
    dispatchMessages();
    juce::Component* dialog = juce::ModalComponentManager::getInstance()->getModalComponent(0);
    ASSERT_NE(dialog, nullptr);
    juce::FileBrowserComponent* browser = nullptr;
    juce::TextButton* openButton = nullptr;
    // Walks the whole dialog tree to find the browser and its Open button.
    std::function<void(juce::Component&)> search = [&](juce::Component& component) {
        if (auto* found = dynamic_cast<juce::FileBrowserComponent*>(&component))
            browser = found;
        if (auto* button = dynamic_cast<juce::TextButton*>(&component); button && button->getButtonText() == "Open")
            openButton = button;
        for (juce::Component* child : component.getChildren())
            search(*child);
    };
    search(*dialog);
    ASSERT_NE(browser, nullptr);
    ASSERT_NE(openButton, nullptr);
    // The browser's root is the folder of the soundfont loaded last.
    EXPECT_EQ(browser->getRoot(), juce::File((folder / "Sounds").string()));
    EXPECT_TRUE(browser->isFileSuitable(juce::File(chosen.string())));
    // The filter accepts soundfonts and rejects text files.
    EXPECT_FALSE(browser->isFileSuitable(juce::File((folder / "notes.txt").string())));

    browser->setFileName("Other.sf2");
    openButton->triggerClick();
    // Messages are dispatched so the dialog can close and pass the file on to the load.
    dispatchMessages(100);
    waitForLoad(processor);
    EXPECT_EQ(pathOf(processor), juce::String(chosen.string()));
}

TEST_F(EditorActions, DropsLoadTheFirstSoundfontAndOnlySoundfontsHighlight)
{
    const auto txt = testfiles::writeTextFile(folder / "notes.txt", "not a soundfont");
    const auto b = writeSoundfont("b.SF2");
    const auto first = writeSoundfont("first.sf2");
    const auto second = writeSoundfont("second.dls");

    editor->addToDesktop(0);
    editor->setVisible(true);
    juce::ComponentPeer* peer = editor->getPeer();
    ASSERT_NE(peer, nullptr);
    const auto highlighted = [this] {
        const juce::Image image = editor->createComponentSnapshot(editor->getLocalBounds());
        // The pixel at x = 1, half-way down, is accent only while the drop highlight is drawn.
        return image.getPixelAt(1, editor->getHeight() / 2) == editorColours::accent;
    };

    struct Case
    {
        std::vector<std::filesystem::path> files;
        juce::String loads; // empty: the drag is refused
    };
    // A text file alone is refused; with an uppercase .SF2 among the files, that one loads; with
    // two soundfonts, the first one listed loads.
    const Case cases[] = {{{txt}, {}}, {{txt, b}, b.string()}, {{txt, first, second}, first.string()}};
    for (const Case& c : cases)
    {
        juce::ComponentPeer::DragInfo drag;
        for (const auto& file : c.files)
            drag.files.add(file.string());
        drag.position = {450, 300};
        const bool wanted = c.loads.isNotEmpty();
        // The drag move's return value tells whether the window accepts the drag.
        EXPECT_EQ(peer->handleDragMove(drag), wanted) << drag.files[0];
        EXPECT_EQ(EditorAccess::dragHover(*editor), wanted);
        EXPECT_EQ(highlighted(), wanted);

        if (!wanted)
        {
            // The user gives up and leaves the window.
            peer->handleDragExit(drag);
            continue;
        }
        // Dropping ends the hover, and with it the highlight.
        peer->handleDragDrop(drag);
        dispatchMessages();
        EXPECT_FALSE(EditorAccess::dragHover(*editor));
        EXPECT_FALSE(highlighted());
        waitForLoad(processor);
        EXPECT_EQ(pathOf(processor), c.loads);
    }
    // Only the two accepted drops asked for a load.
    EXPECT_EQ(processor.loadRequestId.load(), 2);

    // Leaving the window takes the highlight away.
    juce::ComponentPeer::DragInfo drag;
    drag.files.add(b.string());
    drag.position = {450, 300};
    // The drag hovers again so that leaving the window can be seen to clear the highlight.
    peer->handleDragMove(drag);
    EXPECT_TRUE(highlighted());
    peer->handleDragExit(drag);
    EXPECT_FALSE(highlighted());
}
