/*
 * Lists the interface languages from the embedded translation files, names them from a fixed table
 * of native names, and reads the system language and the host program path from the environment.
 * getLanguages passes each resource's code through getLanguageDisplayName, so a code missing from
 * the table is shown as the code itself.
 */
#include "plugin/Languages.h"

#include "plugin/EmbeddedResources.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace
{
struct DisplayName
{
    const char* code;
    const char* name;
};

// Looked up linearly by exact, case-sensitive code, so the entries need not be in any order.
constexpr DisplayName displayNames[] = {
    {"ca", "català"},   {"cs", "čeština"},  {"da", "dansk"},     {"de", "Deutsch"},
    {"en", "English"},  {"es", "español"},  {"fr", "français"},  {"it", "italiano"},
    {"ja", "日本語"},   {"ko", "한국어"},   {"nl", "Nederlands"}, {"pl", "polski"},
    {"pt", "português"}, {"ru", "русский"}, {"sr", "српски"},    {"zh", "简体中文"},
};

juce::String environmentValue(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr ? juce::String::fromUTF8(value) : juce::String();
}

juce::String upToFirst(const juce::String& text, juce::juce_wchar character)
{
    const int index = text.indexOfChar(character);
    return index >= 0 ? text.substring(0, index) : text;
}
} // namespace

juce::String getLanguageDisplayName(const juce::String& code)
{
    for (const DisplayName& entry : displayNames)
        if (code == entry.code)
            return juce::String::fromUTF8(entry.name);
    return code;
}

std::vector<Language> getLanguages()
{
    std::vector<Language> languages = {{"en", "English"}};
    for (const char* resourceName : getEmbeddedResourceNames())
    {
        const juce::String fileName = juce::String::fromUTF8(getEmbeddedResourceFileName(resourceName));
        if (!fileName.endsWith(".xml"))
            continue;
        // The code is the file name without ".xml": "de.xml" gives "de", and a file named just
        // ".xml" gives an empty code.
        const juce::String code = fileName.length() < 5 ? juce::String() : fileName.dropLastCharacters(4);
        languages.push_back({code, getLanguageDisplayName(code)});
    }
    // English is sorted with the rest rather than kept first; the stable sort keeps resource order
    // between equal names.
    std::stable_sort(languages.begin(), languages.end(), [](const Language& a, const Language& b) {
        return a.displayName.compare(b.displayName) < 0;
    });
    return languages;
}

juce::String languageCodeFromTag(const juce::String& tag)
{
    juce::String code = tag;
    // Each pass keeps the text before one separator, in turn, so "sr_RS@latin" becomes "sr" at the
    // first cut.
    for (const juce::juce_wchar separator : {'_', '-', '.', '@'})
        code = upToFirst(code, separator);
    return code.toLowerCase();
}

juce::String getSystemDisplayLanguage()
{
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
    {
        const juce::String value = environmentValue(name);
        if (value.isNotEmpty())
            return value;
    }
    // LANGUAGE is a priority list such as "fr:de:en"; empty entries are skipped.
    juce::StringArray list;
    list.addTokens(environmentValue("LANGUAGE"), ":", "");
    list.removeEmptyStrings();
    return list.isEmpty() ? juce::String() : list[0];
}

bool isLv2HelperProgram(const juce::String& programPath)
{
    // Only the part after the last '/' is tested, so "/usr/lib/juce_lv2_helper" matches; a path
    // with no '/' is tested whole.
    return programPath.fromLastOccurrenceOf("/", false, false).startsWith("juce_lv2_helper");
}

bool isLv2HelperProcess()
{
    return isLv2HelperProgram(
        juce::File::getSpecialLocation(juce::File::hostApplicationPath).getFullPathName());
}
