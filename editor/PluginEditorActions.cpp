// What the editor does when the user opens, recalls or drops a soundfont, or chooses a
// setting: each action ends in a load request, a processor setting or the translations.

#include "editor/PluginEditor.h"

#include "editor/RecentFilesMenu.h"
#include "editor/SettingsMenu.h"
#include "editor/SoundfontFiles.h"
#include "plugin/PluginProcessor.h"
#include "plugin/TranslationState.h"

void PluginEditor::openFile()
{
    juce::String path;
    {
        const juce::ScopedLock lock(processor.soundfontLock);
        path = processor.soundfontPath;
    }
    // Replacing the previous dialog destroys it, and its callback with it.
    fileChooser = std::make_unique<juce::FileChooser>(translateText("PluginEditor", "Open a soundfont"),
                                                      fileDialogStartFolder(path), soundfontFilePatterns);
    fileChooser->launchAsync(juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                             makeFileChooserCallback());
}

std::function<void(const juce::FileChooser&)> PluginEditor::makeFileChooserCallback()
{
    return [editor = juce::Component::SafePointer<PluginEditor>(this)](const juce::FileChooser& chooser) {
        if (editor == nullptr)
            return;
        // A cancelled dialog gives no file.
        const juce::File file = chooser.getResult();
        if (file != juce::File() && file.existsAsFile())
            editor->processor.loadSoundfont(file);
    };
}

void PluginEditor::showRecentFiles()
{
    juce::StringArray paths;
    if (auto* userSettings = processor.settings.getUserSettings())
        paths = readExistingRecentFiles(*userSettings);
    juce::PopupMenu menu = buildRecentFilesMenu(paths);
    // A menu window has no parent: without this it takes the framework's default look.
    menu.setLookAndFeel(&getLookAndFeel());
    menu.showMenuAsync(juce::PopupMenu::Options().withTargetComponent(&recentButton), makeRecentFilesCallback(paths));
}

std::function<void(int)> PluginEditor::makeRecentFilesCallback(juce::StringArray paths)
{
    return [editor = juce::Component::SafePointer<PluginEditor>(this), paths](int result) {
        // A file deleted since the menu was built still goes to the load, which reports it.
        if (editor != nullptr && result >= 1 && result <= paths.size())
            editor->processor.loadSoundfont(juce::File(paths[result - 1]));
    };
}

SettingsMenuState PluginEditor::readSettingsMenuState() const
{
    SettingsMenuState state;
    state.polyphony = processor.getPolyphony();
    state.keyboardChannel = keyboard.getMidiChannel();
    state.languages = getLanguages();
    state.languageSetting = getTranslationState().getLanguageSetting();
    {
        const juce::ScopedLock lock(processor.soundfontLock);
        state.sfzLoaded = processor.soundfontPath.endsWithIgnoreCase(".sfz");
    }
    state.storeSoundfont = processor.storeSoundfont;
    state.standalone = processor.wrapperType == juce::AudioProcessor::wrapperType_Standalone;
    state.multipleOutputs = processor.multipleOutputs.load();
    return state;
}

void PluginEditor::showSettings()
{
    SettingsMenuState state = readSettingsMenuState();
    juce::PopupMenu menu = buildSettingsMenu(state);
    menu.setLookAndFeel(&getLookAndFeel());
    // The callback keeps the list the menu was built from.
    menu.showMenuAsync(juce::PopupMenu::Options().withTargetComponent(&settingsButton),
                       makeSettingsCallback(std::move(state.languages)));
}

std::function<void(int)> PluginEditor::makeSettingsCallback(std::vector<Language> languages)
{
    return [editor = juce::Component::SafePointer<PluginEditor>(this), languages = std::move(languages)](int result) {
        if (editor != nullptr)
            editor->handleSettingsResult(result, languages);
    };
}

void PluginEditor::handleSettingsResult(int result, const std::vector<Language>& languages)
{
    using namespace settingsMenu;
    const auto changeLanguage = [this](const juce::String& code) {
        setLanguage(code);
        // The language already set bumps no version, so this editor re-reads its texts itself.
        updateTexts();
    };

    if (result == systemLanguageId)
    {
        changeLanguage({});
    }
    else if (result == multipleOutputsId)
    {
        // The audio thread reads the flag; the toggle is one atomic step.
        bool current = processor.multipleOutputs.load();
        while (!processor.multipleOutputs.compare_exchange_weak(current, !current))
        {
        }
        processor.sendChangeMessage();
    }
    else if (result == storeSoundfontId)
    {
        processor.storeSoundfont = !processor.storeSoundfont;
        processor.sendChangeMessage();
    }
    else if (result > keyboardChannelBase && result <= keyboardChannelBase + 16)
    {
        const int channel = result - keyboardChannelBase;
        // A new channel first releases the keys held down on the old one.
        keyboard.setMidiChannel(channel);
        keyboard.setMidiChannelsToDisplay(1 << (channel - 1));
    }
    else if (result >= 1 && result <= maxPolyphonyId)
    {
        processor.setPolyphony(result);
    }
    else if (result >= firstLanguageId && result < firstLanguageId + static_cast<int>(languages.size()))
    {
        changeLanguage(languages[static_cast<size_t>(result - firstLanguageId)].code);
    }
    // Anything else, 0 for a dismissed menu among them, changes nothing.
}

bool PluginEditor::isInterestedInFileDrag(const juce::StringArray& files)
{
    return firstSoundfontPath(files).isNotEmpty();
}

void PluginEditor::fileDragEnter(const juce::StringArray&, int, int)
{
    dragHover = true;
    repaint();
}

void PluginEditor::fileDragExit(const juce::StringArray&)
{
    dragHover = false;
    repaint();
}

void PluginEditor::filesDropped(const juce::StringArray& files, int, int)
{
    dragHover = false;
    repaint();
    const juce::String path = firstSoundfontPath(files);
    if (juce::File::isAbsolutePath(path))
        processor.loadSoundfont(juce::File(path));
}
