/*
 * Builds the Settings menu from a SettingsMenuState and the translations alone. The ids it gives
 * each item are the ones handleSettingsResult decodes. Three submenus come first, then the store
 * and outputs items, each either enabled with its tick taken from the state or disabled with a
 * text that says why.
 */
#include "editor/SettingsMenu.h"

#include "plugin/TranslationState.h"

namespace
{
juce::PopupMenu::Item makeItem(int id, const juce::String& text, bool enabled, bool ticked)
{
    juce::PopupMenu::Item item(text);
    item.setID(id).setEnabled(enabled).setTicked(ticked);
    return item;
}
} // namespace

juce::PopupMenu buildSettingsMenu(const SettingsMenuState& state)
{
    using namespace settingsMenu;

    juce::PopupMenu polyphony;
    // Each voice count is its own id: 256 voices gives id 256, inside the 1 to maxPolyphonyId
    // range the handler passes to setPolyphony. Only the entry equal to the current polyphony is
    // ticked, so a value not in the list ticks none.
    for (int voices : polyphonyChoices)
        polyphony.addItem(makeItem(voices, translateText("PluginEditor", "%1 voices").replace("%1", juce::String(voices)),
                                   true, voices == state.polyphony));

    juce::PopupMenu keyboard;
    for (int channel = 1; channel <= 16; ++channel)
        keyboard.addItem(makeItem(keyboardChannelBase + channel,
                                  translateText("PluginEditor", "Channel %1").replace("%1", juce::String(channel)),
                                  true, channel == state.keyboardChannel));

    juce::PopupMenu language;
    language.addItem(makeItem(systemLanguageId, translateText("PluginEditor", "System language"), true,
                              state.languageSetting.isEmpty()));
    language.addSeparator();
    for (size_t k = 0; k < state.languages.size(); ++k)
        language.addItem(makeItem(firstLanguageId + static_cast<int>(k), state.languages[k].displayName, true,
                                  state.languages[k].code == state.languageSetting));

    juce::PopupMenu menu;
    menu.addSubMenu(translateText("PluginEditor", "Polyphony"), polyphony);
    menu.addSubMenu(translateText("PluginEditor", "Keyboard"), keyboard);
    menu.addSubMenu(translateText("PluginEditor", "Language"), language);
    menu.addSeparator();
    // An SFZ instrument is a folder of sample files, which the project cannot hold.
    if (state.sfzLoaded)
        menu.addItem(makeItem(storeSoundfontId,
                              translateText("PluginEditor",
                                            "Store the soundfont in the project (not possible with an sfz file)"),
                              false, false));
    else
        menu.addItem(makeItem(storeSoundfontId, translateText("PluginEditor", "Store the soundfont in the project"),
                              true, state.storeSoundfont));
    if (state.standalone)
        menu.addItem(makeItem(multipleOutputsId,
                              translateText("PluginEditor", "Channels and effects on their own outputs (not "
                                                            "possible in the standalone application)"),
                              false, false));
    else
        menu.addItem(makeItem(multipleOutputsId,
                              translateText("PluginEditor", "Channels and effects on their own outputs"), true,
                              state.multipleOutputs));
    return menu;
}
