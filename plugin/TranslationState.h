#pragma once

#include "plugin/TranslationFile.h"

#include <juce_core/juce_core.h>

#include <memory>
#include <mutex>

// The language of the interface and the table of its translations. One object serves the
// whole process (every plug-in instance shares it, through the functions below); the
// choice is kept in the user settings file, so all deliverables show the same language.
class TranslationState
{
public:
    // Reads the stored language from the settings file, except in the LV2 build helper,
    // which always uses English and reads no settings, and loads its translations.
    explicit TranslationState(bool inLv2Helper);

    // The translation of a text in the current language, or the source text when there is
    // none; empty for a null source.
    juce::String translate(const char* context, const char* source, const char* comment) const;

    // Raised by one after every load, so that open editors know when to re-read their texts.
    int getVersion() const;

    // The stored choice: a language code, or empty to follow the system language.
    juce::String getLanguageSetting() const;

    // The language in use: "en" or the code of a built-in translation.
    juce::String getLanguageCode() const;

    // Stores a new choice in the settings file and loads its translations; the choice already
    // stored changes nothing.
    void setLanguage(const juce::String& code);

private:
    void loadTranslations();

    const bool inLv2Helper;

    mutable std::mutex mutex;
    juce::String languageSetting;
    juce::String languageCode;
    // Never changed once published: a load swaps in a new table, so a reader holding the old
    // one keeps a consistent view.
    std::shared_ptr<const TranslationMap> translations = std::make_shared<const TranslationMap>();
    int version = 0;
};

// The process-wide state, created by the first call.
TranslationState& getTranslationState();

// The translation of (context, source, comment) in the current language.
juce::String translateText(const char* context, const char* source, const char* comment = nullptr);

int getTranslationVersion();

// An empty code follows the system language.
void setLanguage(const juce::String& code);
