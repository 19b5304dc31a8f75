/*
 * Turns a Qt Linguist XML document into a map keyed by context, source and comment, and renders
 * the entries in the framework's context as the framework's localised-strings text.
 * readTranslationFile walks the messages of each context element through readMessage, which files
 * each accepted translation under makeTranslationKey. makeFrameworkTranslationText then looks up
 * each framework source text under the same kind of key with a null comment, so both sides must
 * build their keys the same way.
 */
#include "plugin/TranslationFile.h"

std::string makeTranslationKey(const char* context, const char* source, const char* comment)
{
    // A null context counts as empty, just as a null source or comment does, so each part treats
    // null and "" alike; e.g. ("Ctx", "Open", nullptr) gives "Ctx\x04Open\x04".
    std::string key = context != nullptr ? context : "";
    key += '\x04';
    if (source != nullptr)
        key += source;
    key += '\x04';
    if (comment != nullptr)
        key += comment;
    return key;
}

namespace
{
// Only the first child with that tag counts; a missing child gives an empty string, which keys the
// same as an absent comment.
juce::String innerTextOfFirst(const juce::XmlElement& parent, const char* childName)
{
    const juce::XmlElement* child = parent.getChildByName(childName);
    return child != nullptr ? child->getAllSubText() : juce::String();
}

void readMessage(const juce::XmlElement& message, const juce::String& context,
                 TranslationMap& translations)
{
    const juce::XmlElement* translation = message.getChildByName("translation");
    // A numerusform child marks plural forms, which one string per key cannot hold.
    if (translation == nullptr || translation->hasAttribute("type")
        || translation->getChildByName("numerusform") != nullptr)
        return;
    juce::String text = translation->getAllSubText();
    if (text.isEmpty())
        return;
    const juce::String source = innerTextOfFirst(message, "source");
    const juce::String comment = innerTextOfFirst(message, "comment");
    // Assigning rather than inserting lets a later message with the same key overwrite an earlier
    // one.
    translations[makeTranslationKey(context.toRawUTF8(), source.toRawUTF8(), comment.toRawUTF8())]
        = std::move(text);
}
} // namespace

TranslationMap readTranslationFile(const juce::String& xmlText)
{
    TranslationMap translations;
    const std::unique_ptr<juce::XmlElement> document = juce::XmlDocument::parse(xmlText);
    if (document == nullptr)
        return translations;
    // Only the root's direct context children are read; a context without a name child files its
    // messages under an empty context.
    for (const juce::XmlElement* context : document->getChildWithTagNameIterator("context"))
    {
        const juce::String name = innerTextOfFirst(*context, "name");
        for (const juce::XmlElement* message : context->getChildWithTagNameIterator("message"))
            readMessage(*message, name, translations);
    }
    return translations;
}

const std::vector<const char*>& getFrameworkSourceTexts()
{
    // This order fixes the line order of the generated text; a text with no entry in the table is
    // simply left out.
    static const std::vector<const char*> sources = {
        "Options", "Audio/MIDI Settings...", "Save current state...", "Load a saved state...",
        "Reset to default state", "Audio/MIDI Settings", "Save current state", "Load a saved state",
        "Error whilst saving", "Couldn't write to the specified file!", "Error whilst loading",
        "Couldn't read from the specified file!", "Audio device type:", "Output:", "Input:",
        "Device:", "Test", "Plays a test tone", "Control Panel",
        "Opens the device's own control panel", "Reset Device",
        "Resets the audio interface - sometimes needed after changing a device's properties in "
        "its custom control panel",
        "Active output channels:", "Active input channels:", "(no audio output channels found)",
        "(no audio input channels found)", "Sample rate:", "Audio buffer size:",
        "Show advanced settings...", "Active MIDI inputs:", "No MIDI inputs available",
        "MIDI Output:", "none", "Bluetooth MIDI", "Scan for bluetooth MIDI devices",
        "Error when trying to open audio device!", "Open", "Save", "Choose", "file:",
        "Go up to parent directory", "Home folder", "Desktop", "Documents", "Music", "Pictures",
        "Hard Drive", "CD/DVD drive", "New Folder", "Create Folder",
        "Please enter the name for the folder", "Couldn't create the folder!",
        "File already exists", "There's already a file called: FLNM",
        "Are you sure you want to overwrite it?", "Overwrite", "OK", "Cancel", "Yes", "No",
        "(no choices)",
    };
    return sources;
}

juce::String escapeTranslationText(const juce::String& text)
{
    // For example, a tab becomes backslash and t, and a quote becomes backslash and quote; no
    // other characters are changed.
    return text.replace("\"", "\\\"").replace("\n", "\\n").replace("\r", "\\r").replace("\t", "\\t");
}

juce::String makeFrameworkTranslationText(const juce::String& languageCode,
                                          const TranslationMap& translations,
                                          const std::vector<const char*>& sources)
{
    juce::String text = "language: " + languageCode + "\n";
    for (const char* source : sources)
    {
        // Only entries in the framework's context whose comment was empty or absent can match,
        // because the key is built with a null comment.
        const auto found = translations.find(makeTranslationKey(frameworkContext, source, nullptr));
        if (found == translations.end())
            continue;
        // Each line reads "source" = "translation", with both sides escaped and the source decoded
        // from UTF-8.
        text << "\"" << escapeTranslationText(juce::String::fromUTF8(source)) << "\" = \""
             << escapeTranslationText(found->second) << "\"\n";
    }
    return text;
}
