/*
 * Keeps the process-wide interface language and its translation table. The language comes from the
 * stored setting or else from the system language; the matching built-in XML resource is read, and
 * the framework's own widget texts are set to follow it. The constructor and setLanguage both end
 * in loadTranslations, which builds a new read-only table outside the lock and then publishes it,
 * with the code and a raised version, under the mutex. translate copies the shared pointer under
 * the lock and searches the table without holding it.
 */
#include "plugin/TranslationState.h"

#include "plugin/EmbeddedResources.h"
#include "plugin/Languages.h"
#include "plugin/UserSettings.h"

#include <algorithm>

namespace
{
bool isAvailableLanguage(const juce::String& code)
{
    const std::vector<Language> languages = getLanguages();
    return std::any_of(languages.begin(), languages.end(),
                       [&](const Language& language) { return language.code == code; });
}

// The code of the language to show for a stored choice (taken as it is) or, without one,
// for the system's language; "en" when no built-in file serves it.
juce::String resolveLanguageCode(const juce::String& setting)
{
    const juce::String code =
        setting.isNotEmpty() ? setting : languageCodeFromTag(getSystemDisplayLanguage());
    // A stored code that no longer names a built-in language also falls back to "en", not to the
    // system language.
    return isAvailableLanguage(code) ? code : juce::String("en");
}

TranslationMap readBuiltInTranslations(const juce::String& code)
{
    // English is the source language, so it needs no file and gives an empty table.
    if (code == "en")
        return {};
    const juce::String wantedFileName = code + ".xml";
    // The first resource whose file name is the code plus ".xml" decides, e.g. "de" looks for
    // "de.xml"; a match with no readable data ends the search with an empty table.
    for (const char* resourceName : getEmbeddedResourceNames())
    {
        if (juce::String::fromUTF8(getEmbeddedResourceFileName(resourceName)) != wantedFileName)
            continue;
        int size = 0;
        const char* data = getEmbeddedResource(resourceName, size);
        if (data == nullptr || size <= 0)
            return {};
        return readTranslationFile(juce::String::fromUTF8(data, size));
    }
    return {};
}

// The framework's own widget texts follow the same language; with no translation at all
// its mappings are removed so that they read in English.
void installFrameworkTranslations(const juce::String& code, const TranslationMap& translations)
{
    if (translations.empty())
    {
        juce::LocalisedStrings::setCurrentMappings(nullptr);
        return;
    }
    const juce::String text =
        makeFrameworkTranslationText(code, translations, getFrameworkSourceTexts());
    // The framework takes ownership of the new object; false makes its key lookups case-sensitive.
    juce::LocalisedStrings::setCurrentMappings(new juce::LocalisedStrings(text, false));
}
} // namespace

TranslationState::TranslationState(bool inLv2Helper) : inLv2Helper(inLv2Helper)
{
    // The LV2 helper opens no settings file, so its languageSetting stays empty.
    if (!inLv2Helper)
    {
        juce::PropertiesFile settings(getSettingsOptions());
        languageSetting = settings.getValue(languageSettingKey);
    }
    loadTranslations();
}

void TranslationState::loadTranslations()
{
    juce::String setting;
    if (!inLv2Helper)
    {
        // Only the setting is read under the lock; the resource reading and parsing below run
        // without it, so translate calls are not held up by a load.
        std::lock_guard<std::mutex> lock(mutex);
        setting = languageSetting;
    }
    const juce::String code = inLv2Helper ? juce::String("en") : resolveLanguageCode(setting);
    auto table = std::make_shared<const TranslationMap>(readBuiltInTranslations(code));
    installFrameworkTranslations(code, *table);

    // When two loads run at once, whichever takes this lock last decides the published code and
    // table.
    std::lock_guard<std::mutex> lock(mutex);
    languageCode = code;
    translations = std::move(table);
    ++version;
}

juce::String TranslationState::translate(const char* context, const char* source,
                                         const char* comment) const
{
    if (source == nullptr)
        return {};
    std::shared_ptr<const TranslationMap> table;
    {
        std::lock_guard<std::mutex> lock(mutex);
        // Holding a copy of the pointer keeps this table alive even if a load replaces it during
        // the lookup below.
        table = translations;
    }
    const auto found = table->find(makeTranslationKey(context, source, comment));
    return found != table->end() ? found->second : juce::String::fromUTF8(source);
}

int TranslationState::getVersion() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return version;
}

juce::String TranslationState::getLanguageSetting() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return languageSetting;
}

juce::String TranslationState::getLanguageCode() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return languageCode;
}

void TranslationState::setLanguage(const juce::String& code)
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        // The comparison is with the stored choice, not the language in use, so switching between
        // empty and "en" still saves and reloads even when both resolve to English.
        if (code == languageSetting)
            return;
        languageSetting = code;
    }
    if (!inLv2Helper)
    {
        juce::PropertiesFile settings(getSettingsOptions());
        settings.setValue(languageSettingKey, code);
        settings.saveIfNeeded();
    }
    loadTranslations();
}

TranslationState& getTranslationState()
{
    // The helper flag is read only once, when the first call creates the state.
    static TranslationState state(isLv2HelperProcess());
    return state;
}

juce::String translateText(const char* context, const char* source, const char* comment)
{
    return getTranslationState().translate(context, source, comment);
}

int getTranslationVersion()
{
    return getTranslationState().getVersion();
}

void setLanguage(const juce::String& code)
{
    getTranslationState().setLanguage(code);
}
