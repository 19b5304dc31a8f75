/*
 * The plugin window. The constructor builds every widget. Knobs and both temperament boxes are
 * bound to the processor's parameterState through attachments, while the mode buttons, preset
 * list, channel rows and Panic call the engine directly. Displayed state is pulled, never pushed:
 * refresh() copies the soundfont path and error under soundfontLock, queries the engine, and
 * rebuilds the title, info line, preset list and every channel row's menu. It runs on the
 * processor's change broadcasts, after mode switches and after retranslation. A 50 ms timer polls
 * the translation version, the voice and CPU status, and, while the rows are shown, each channel's
 * preset and note counters. Placement is delegated to EditorLayout::compute.
 */
#include "editor/PluginEditor.h"

#include "editor/EditorColours.h"
#include "editor/EditorLayout.h"
#include "editor/EditorTexts.h"
#include "editor/PluginEditorChannelRow.h"
#include "editor/PluginEditorLookAndFeel.h"
#include "editor/PluginEditorPresetList.h"
#include "plugin/EmbeddedResources.h"
#include "plugin/PluginProcessor.h"
#include "plugin/Temperaments.h"
#include "plugin/TranslationState.h"

#include <algorithm>

namespace
{
// In the order of the layout's knob places: Synth, Reverb, Chorus.
constexpr const char* knobParameterIds[EditorLayout::knobCount] = {
    "gain",        "transpose",     "tuning",      "reverbLevel", "reverbSize",
    "reverbWidth", "reverbDamping", "chorusLevel", "chorusDepth", "chorusFrequency"};

// Matches the layout's button height, so the measured best widths fit the places they are measured
// for.
constexpr int buttonHeight = 28;
// The smallest key width; resized() only ever widens it.
constexpr float keyWidth = 14.0f;
// Of the 128 MIDI notes.
constexpr int whiteKeyCount = 75;

void setButtonTextIfChanged(juce::Button& button, const juce::String& text)
{
    // Setting a text repaints the button even when it is the same.
    if (button.getButtonText() != text)
        button.setButtonText(text);
}
} // namespace

PluginEditor::PluginEditor(PluginProcessor& owner)
    : juce::AudioProcessorEditor(owner), processor(owner), lookAndFeel(std::make_unique<LookAndFeel>()),
      keyboard(owner.keyboardState, juce::MidiKeyboardComponent::horizontalKeyboard)
{
    // Set before any child is added so every child draws with it. The destructor clears it again
    // before the owned look-and-feel is destroyed with the members.
    setLookAndFeel(lookAndFeel.get());

    const EmbeddedBlock logoPng = getLogoPng();
    // A logo that fails to decode gives an invalid image, which paint() skips.
    logo = juce::ImageCache::getFromMemory(logoPng.data, logoPng.size);

    // Bold comes from the shared interface typeface, because the default face has no bold member.
    titleLabel.setFont(interfaceTypeface->makeFont(18.0f, true));
    addAndMakeVisible(titleLabel);
    infoLabel.setFont(juce::Font(13.0f));
    addAndMakeVisible(infoLabel);

    addAndMakeVisible(openButton);
    openButton.onClick = [this] { openFile(); };
    // Never translated: a sign, not a word.
    recentButton.setButtonText(juce::String::fromUTF8("\xe2\x96\xbe"));
    recentButton.onClick = [this] { showRecentFiles(); };
    addAndMakeVisible(recentButton);

    // refresh() follows the engine call at once, so the toggles and the shown list change without
    // waiting for a broadcast.
    const auto switchMode = [this](ProgramMode mode) {
        processor.engine.setMode(mode);
        refresh();
    };
    // Each button keeps its own copy of the switchMode lambda, which captures only this.
    onePresetButton.onClick = [switchMode] { switchMode(ProgramMode::onePreset); };
    channelsButton.onClick = [switchMode] { switchMode(ProgramMode::sixteenChannels); };
    mpeButton.onClick = [switchMode] { switchMode(ProgramMode::mpe); };
    mpeButton.setButtonText("MPE");
    // The connected edges draw the three mode buttons as one segmented control.
    onePresetButton.setConnectedEdges(juce::Button::ConnectedOnRight);
    channelsButton.setConnectedEdges(juce::Button::ConnectedOnLeft | juce::Button::ConnectedOnRight);
    mpeButton.setConnectedEdges(juce::Button::ConnectedOnLeft);
    for (juce::TextButton* button : {&onePresetButton, &channelsButton, &mpeButton})
        addAndMakeVisible(*button);

    presetList = std::make_unique<PresetList>(*this);
    // The list reports the chosen preset key, and the engine gets it unchanged.
    presetList->onSelect = [this](int key) { processor.engine.setProgram(key); };
    addAndMakeVisible(*presetList);

    for (int channel = 0; channel < EditorLayout::channelRowCount; ++channel)
    {
        auto row = std::make_unique<ChannelRow>(channel);
        row->onPresetChosen = [this](int rowChannel, int key) {
            // Rows whose channel is beyond the processor's channel count forward nothing.
            if (rowChannel < PluginProcessor::channelCount)
                processor.engine.setChannelProgram(rowChannel, key);
        };
        channelContainer.addAndMakeVisible(*row);
        channelRows.push_back(std::move(row));
    }
    // Passing false leaves ownership of the container with the editor, where it is a member.
    channelViewport.setViewedComponent(&channelContainer, false);
    // Only the vertical scroll bar is shown, because the rows are sized to the viewport's width.
    channelViewport.setScrollBarsShown(true, false);
    addAndMakeVisible(channelViewport);

    // Knobs are created in knobParameterIds order, so knobs[i] matches the layout's place i and
    // the name i given in updateTexts().
    for (const char* parameterId : knobParameterIds)
        addKnob(parameterId);

    temperamentLabel.setJustificationType(juce::Justification::centred);
    addAndMakeVisible(temperamentLabel);
    const size_t temperamentCount = getTemperaments().size();
    for (size_t index = 0; index < temperamentCount; ++index)
        temperamentBox.addItem(getTemperamentName(index), static_cast<int>(index) + 1);
    addAndMakeVisible(temperamentBox);
    temperamentAttachment = std::make_unique<juce::AudioProcessorValueTreeState::ComboBoxAttachment>(
        processor.parameterState, "temperament", temperamentBox);
    // Key names are the same in every language.
    const char* const keyNames[] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};
    // The ids 1 to 12 follow the same n + 1 mapping for the temperamentKey parameter.
    for (int key = 0; key < 12; ++key)
        temperamentKeyBox.addItem(keyNames[key], key + 1);
    addAndMakeVisible(temperamentKeyBox);
    temperamentKeyAttachment = std::make_unique<juce::AudioProcessorValueTreeState::ComboBoxAttachment>(
        processor.parameterState, "temperamentKey", temperamentKeyBox);

    keyboard.setKeyWidth(keyWidth);
    // With middle C in octave 4, the lowest visible key, MIDI note 36, reads C2.
    keyboard.setOctaveForMiddleC(4);
    keyboard.setLowestVisibleKey(36);
    addAndMakeVisible(keyboard);

    statusLabel.setColour(juce::Label::textColourId, editorColours::secondaryText);
    addAndMakeVisible(statusLabel);
    panicButton.onClick = [this] { processor.engine.panic(); };
    addAndMakeVisible(panicButton);
    settingsButton.onClick = [this] { showSettings(); };
    addAndMakeVisible(settingsButton);

    // Names the widgets for tests and for programs that drive the window.
    const std::pair<juce::Component*, const char*> ids[] = {
        {&titleLabel, "title"},      {&infoLabel, "info"},          {&openButton, "open"},
        {&recentButton, "recent"},   {&onePresetButton, "onePreset"}, {&channelsButton, "channels"},
        {&mpeButton, "mpe"},         {presetList.get(), "presets"}, {&channelViewport, "channelRows"},
        {&temperamentBox, "temperament"}, {&temperamentKeyBox, "temperamentKey"},
        {&keyboard, "keyboard"},     {&statusLabel, "status"},      {&panicButton, "panic"},
        {&settingsButton, "settings"}};
    for (const auto& [component, id] : ids)
        component->setComponentID(id);

    setResizable(true, true);
    // The layout still guards against a host that goes below these limits.
    setResizeLimits(760, 520, 1800, 1400);
    // Called after every child exists, because a size change runs resized(), which places all of
    // them.
    setSize(900, 600);

    // Paired with the removal in the destructor.
    processor.addChangeListener(this);
    // The version is -1, so this first tick sets every text and refreshes.
    timerCallback();
    // The timer ticks 20 times a second.
    startTimer(50);
}

PluginEditor::~PluginEditor()
{
    // Removed first, so a broadcast cannot reach an editor whose members are being destroyed.
    processor.removeChangeListener(this);
    setLookAndFeel(nullptr);
}

void PluginEditor::addKnob(const char* parameterId)
{
    auto knob = std::make_unique<Knob>();
    // The component id is the parameter id, which names the knob for tests.
    knob->slider.setComponentID(parameterId);
    // A child first: the text box copies its colours from the look-and-feel when it is made.
    addAndMakeVisible(knob->slider);
    knob->slider.setSliderStyle(juce::Slider::RotaryHorizontalVerticalDrag);
    // The text box below the knob is 72 x 18, and passing false keeps it editable.
    knob->slider.setTextBoxStyle(juce::Slider::TextBoxBelow, false, 72, 18);
    knob->slider.setPopupDisplayEnabled(false, false, this);
    knob->label.setJustificationType(juce::Justification::centred);
    knob->label.setFont(juce::Font(13.0f));
    addAndMakeVisible(knob->label);
    // Made last, once the slider is styled; from then on the slider and the parameter follow each
    // other.
    knob->attachment = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment>(
        processor.parameterState, parameterId, knob->slider);
    knobs.push_back(std::move(knob));
}

void PluginEditor::parentHierarchyChanged()
{
    // The standalone window's buttons can be reached only once the editor sits in that window, so
    // their texts are set again whenever the editor is put into a window.
    updateStandaloneTexts();
}

void PluginEditor::paint(juce::Graphics& g)
{
    g.fillAll(editorColours::windowBackground);
    g.setColour(editorColours::bandBackground);
    // The 60-pixel band is the same as the layout's header height.
    g.fillRect(0, 0, getWidth(), 60);

    if (logo.isValid())
        g.drawImage(logo, juce::Rectangle<float>(12.0f, 8.0f, 44.0f, 44.0f), juce::RectanglePlacement::centred);

    // Titles are translated at paint time, so a change of language needs only the repaint that
    // updateTexts() makes.
    const std::pair<juce::Rectangle<int>, juce::String> panels[] = {
        {synthBounds, translateText("PluginEditor", "Synth")},
        {reverbBounds, translateText("PluginEditor", "Reverb")},
        {chorusBounds, translateText("PluginEditor", "Chorus")}};
    g.setFont(interfaceTypeface->makeFont(13.0f, true));
    for (const auto& [bounds, title] : panels)
    {
        g.setColour(editorColours::bandBackground);
        g.fillRoundedRectangle(bounds.toFloat(), 6.0f);
        g.setColour(editorColours::secondaryText);
        // The title strip is 22 pixels high and inset 10 on each side, with its width clamped at 0
        // for tiny panels.
        g.drawText(title, juce::Rectangle<int>(bounds.getX() + 10, bounds.getY(), std::max(bounds.getWidth() - 20, 0), 22),
                   juce::Justification::centredLeft, true);
    }
}

void PluginEditor::paintOverChildren(juce::Graphics& g)
{
    if (!dragHover)
        return;
    // The overlay draws over the children: an accent fill at alpha 0x26 of 0xff, about 15 %,
    // framed by a 3-pixel accent border.
    g.fillAll(editorColours::accent.withAlpha(static_cast<juce::uint8>(0x26)));
    g.setColour(editorColours::accent);
    g.drawRect(getLocalBounds(), 3);
}

void PluginEditor::resized()
{
    // Widths are measured on every call, so the buttons follow their current translated texts.
    const EditorLayout layout = EditorLayout::compute(
        getWidth(), getHeight(),
        {openButton.getBestWidthForHeight(buttonHeight), settingsButton.getBestWidthForHeight(buttonHeight),
         panicButton.getBestWidthForHeight(buttonHeight), channelViewport.getScrollBarThickness()});

    recentButton.setBounds(layout.recentButton);
    openButton.setBounds(layout.openButton);
    titleLabel.setBounds(layout.titleLabel);
    infoLabel.setBounds(layout.infoLabel);
    settingsButton.setBounds(layout.settingsButton);
    panicButton.setBounds(layout.panicButton);
    statusLabel.setBounds(layout.statusLabel);
    keyboard.setBounds(layout.keyboard);
    // A keyboard wider than all keys would end in a blank slab: the keys widen to fill it.
    keyboard.setKeyWidth(std::max(keyWidth, static_cast<float>(layout.keyboard.getWidth()) / whiteKeyCount));

    onePresetButton.setBounds(layout.onePresetButton);
    channelsButton.setBounds(layout.channelsButton);
    mpeButton.setBounds(layout.mpeButton);
    // The list and the viewport share one place; refresh() shows only one of them.
    presetList->setBounds(layout.presetArea);
    channelViewport.setBounds(layout.presetArea);
    // The container is 16 * 28 = 448 pixels high, and the viewport scrolls when the preset area is
    // shorter.
    channelContainer.setSize(layout.channelRowWidth, EditorLayout::channelRowCount * EditorLayout::channelRowHeight);
    for (size_t i = 0; i < channelRows.size(); ++i)
        channelRows[i]->setBounds(0, EditorLayout::channelRowHeight * static_cast<int>(i), layout.channelRowWidth,
                                  EditorLayout::channelRowHeight);

    // The panel bounds are kept for paint(), which draws the panels behind the knobs.
    synthBounds = layout.synthPanel;
    reverbBounds = layout.reverbPanel;
    chorusBounds = layout.chorusPanel;
    for (size_t i = 0; i < knobs.size(); ++i)
    {
        knobs[i]->slider.setBounds(layout.knobSliders[i]);
        knobs[i]->label.setBounds(layout.knobLabels[i]);
    }
    temperamentLabel.setBounds(layout.temperamentLabel);
    temperamentBox.setBounds(layout.temperamentBox);
    temperamentKeyBox.setBounds(layout.temperamentKeyBox);
}

void PluginEditor::changeListenerCallback(juce::ChangeBroadcaster*)
{
    refresh();
}

void PluginEditor::updateTexts()
{
    // The version is stored first, so the timer does not call this again for the same language.
    translationVersion = getTranslationVersion();

    setButtonTextIfChanged(openButton, translateText("PluginEditor", "Open..."));
    openButton.setTooltip(
        translateText("PluginEditor", "Open a soundfont (sf2, sf3, sfz or dls), which can also be dropped on the window"));
    recentButton.setTooltip(translateText("PluginEditor", "Recent soundfonts"));
    setButtonTextIfChanged(onePresetButton, translateText("PluginEditor", "One preset"));
    onePresetButton.setTooltip(translateText("PluginEditor", "The same preset is played on all MIDI channels"));
    setButtonTextIfChanged(channelsButton, translateText("PluginEditor", "16 channels"));
    channelsButton.setTooltip(translateText(
        "PluginEditor", "Each MIDI channel plays its preset, or the one chosen by its program changes (General MIDI)"));
    mpeButton.setTooltip(translateText("PluginEditor",
                                       "The same preset is played by an MPE controller: each note has its own pitch "
                                       "bend, pressure and timbre (lower zone of 15 channels, or the zones given by "
                                       "the controller)"));

    // The two "Level" knobs are told apart by their comments.
    const juce::String knobNames[EditorLayout::knobCount] = {
        translateText("PluginEditor", "Gain"),
        translateText("PluginEditor", "Transpose"),
        translateText("PluginEditor", "Tuning"),
        translateText("PluginEditor", "Level", "reverb"),
        translateText("PluginEditor", "Size", "reverb"),
        translateText("PluginEditor", "Width", "reverb"),
        translateText("PluginEditor", "Damping", "reverb"),
        translateText("PluginEditor", "Level", "chorus"),
        translateText("PluginEditor", "Depth", "chorus"),
        translateText("PluginEditor", "Frequency", "chorus")};
    // The count of knobs is knobCount, the length of knobNames.
    for (size_t i = 0; i < knobs.size(); ++i)
        knobs[i]->label.setText(knobNames[i], juce::dontSendNotification);

    temperamentLabel.setText(translateText("PluginEditor", "Temperament"), juce::dontSendNotification);
    // Only the equal temperament has a name in each language.
    temperamentBox.changeItemText(1, translateText("PluginProcessor", "Equal", "Equal musical temperament"));
    temperamentBox.setTooltip(
        translateText("PluginEditor", "Temperament, its fine tunes being relative to the key chosen on the right"));
    temperamentKeyBox.setTooltip(translateText("PluginEditor", "Key of reference of the temperament"));
    setButtonTextIfChanged(panicButton, translateText("PluginEditor", "Panic"));
    panicButton.setTooltip(translateText("PluginEditor", "Stop all sounds and reset the controllers"));
    setButtonTextIfChanged(settingsButton, translateText("PluginEditor", "Settings"));

    // The order matters. refresh() rebuilds the translated preset labels and row menus; resized()
    // then remeasures buttons whose text changed; repaint() redraws the painted panel titles.
    updateStandaloneTexts();
    refresh();
    // Button widths follow their texts; the panel titles are translated as they are painted.
    resized();
    repaint();
}

void PluginEditor::updateStandaloneTexts()
{
    // Outside the standalone wrapper there is no window of ours to translate.
    if (processor.wrapperType != juce::AudioProcessor::wrapperType_Standalone)
        return;
    juce::Component* window = getTopLevelComponent();
    // Before the editor has a parent, it is its own top-level component.
    if (window == this)
        return;
    for (juce::Component* child : window->getChildren())
    {
        auto* button = dynamic_cast<juce::TextButton*>(child);
        if (button == nullptr)
            continue;
        // The first text seen is the button's source text for good.
        if (!button->getProperties().contains("sourceText"))
            button->getProperties().set("sourceText", button->getButtonText());
        // Only the button whose first text was "Options" is retranslated.
        if (button->getProperties()["sourceText"].toString() == "Options")
            setButtonTextIfChanged(*button, translateText("PluginJuce", "Options"));
    }
}

void PluginEditor::refresh()
{
    PluginEngine& engine = processor.engine;
    juce::String path, error;
    {
        // The lock is held only while copying the two strings; everything after works on the
        // copies.
        const juce::ScopedLock lock(processor.soundfontLock);
        path = processor.soundfontPath;
        error = processor.errorText;
    }
    const bool installed = engine.hasSoundfont();
    titleLabel.setText(
        makeSoundfontTitle(installed, juce::String::fromUTF8(engine.getSoundfontInfo("INAM").c_str()), path),
        juce::dontSendNotification);

    const InfoLine info = makeInfoLine(processor.loading.load(), error, installed, path);
    infoLabel.setText(info.text, juce::dontSendNotification);
    infoLabel.setColour(juce::Label::textColourId, info.colour);

    titleLabel.setTooltip(juce::String::fromUTF8(engine.getSoundfontInfo("ICOP").c_str()));

    presets = engine.getPresets();

    const ProgramMode mode = engine.getMode();
    onePresetButton.setToggleState(mode == ProgramMode::onePreset, juce::dontSendNotification);
    channelsButton.setToggleState(mode == ProgramMode::sixteenChannels, juce::dontSendNotification);
    mpeButton.setToggleState(mode == ProgramMode::mpe, juce::dontSendNotification);
    // The preset list serves one-preset and MPE modes, and the channel rows serve sixteen-channel
    // mode.
    presetList->setVisible(mode != ProgramMode::sixteenChannels);
    channelViewport.setVisible(mode == ProgramMode::sixteenChannels);

    const int program = engine.getProgram();
    // The updating flag covers the whole rebuild, including the selection made from code, and is
    // lowered only after it.
    presetList->updating = true;
    presetList->entries = presets;
    presetList->updateContent();
    // Deselecting first leaves no row selected when the engine's program is not in the soundfont.
    presetList->deselectAllRows();
    const auto selected = std::find_if(presets.begin(), presets.end(),
                                       [program](const PresetEntry& entry) { return entry.key == program; });
    // The row index is the preset's position in the sorted list.
    if (selected != presets.end())
        presetList->selectRow(static_cast<int>(selected - presets.begin()));
    presetList->repaint();
    presetList->updating = false;

    for (int channel = 0; channel < static_cast<int>(channelRows.size()); ++channel)
        refreshChannelRow(channel);
}

void PluginEditor::refreshChannelRow(int channel)
{
    ChannelRow& row = *channelRows[static_cast<size_t>(channel)];
    const int key = processor.engine.getChannelProgram(channel);
    row.presetBox.setTooltip(translateText(
        "PluginEditor", "Preset played by the channel, or the one chosen by the program changes it receives"));
    row.presetBox.clear(juce::dontSendNotification);
    // Id 1 means "follow program changes". Zero-based channel 9, MIDI channel 10, gets the drums
    // wording.
    row.presetBox.addItem(channel == 9 ? translateText("PluginEditor", "Program change (drums)")
                                       : translateText("PluginEditor", "Program change"),
                          1);
    bool keyListed = false;
    for (const PresetEntry& entry : presets)
    {
        // Preset items use ids key + 2, which keeps 1 free: key 0 gets id 2, and key 130 gets id
        // 132.
        row.presetBox.addItem(getPresetLabel(entry.key), entry.key + 2);
        keyListed = keyListed || entry.key == key;
    }
    // A choice the soundfont lacks stays visible, labelled "(no preset)".
    if (key >= 0 && !keyListed)
        row.presetBox.addItem(getPresetLabel(key), key + 2);
    // A negative key selects the program-change item.
    row.presetBox.setSelectedId(key < 0 ? 1 : key + 2, juce::dontSendNotification);

    row.lastKey = -2;
    const auto index = static_cast<size_t>(channel);
    // Relaxed loads take a snapshot of each counter; the two values need no ordering between them.
    row.update(*this, processor.channelPresets[index].load(std::memory_order_relaxed),
               processor.noteOnCounters[index].load(std::memory_order_relaxed));
}

void PluginEditor::timerCallback()
{
    // The language is checked on every tick by comparing version numbers.
    if (getTranslationVersion() != translationVersion)
        updateTexts();

    statusLabel.setText(formatStatusText(processor.activeVoices.load(std::memory_order_relaxed),
                                         processor.cpuLoad.load(std::memory_order_relaxed)),
                        juce::dontSendNotification);

    // The rows are polled only while they are visible.
    if (channelViewport.isVisible())
        for (size_t i = 0; i < channelRows.size(); ++i)
            channelRows[i]->update(*this, processor.channelPresets[i].load(std::memory_order_relaxed),
                                   processor.noteOnCounters[i].load(std::memory_order_relaxed));
}

juce::String PluginEditor::getPresetLabel(int key) const
{
    // The list is sorted by key.
    const auto entry = std::lower_bound(presets.begin(), presets.end(), key,
                                        [](const PresetEntry& e, int k) { return e.key < k; });
    // A key missing from the list gives a null name and so reads "(no preset)". For example, with
    // keys 0, 1 and 128, looking up 2 lands on 128, which does not match.
    return formatPresetLabel(key, entry != presets.end() && entry->key == key ? &entry->name : nullptr);
}
