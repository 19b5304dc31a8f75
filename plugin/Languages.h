#pragma once

#include <juce_core/juce_core.h>

#include <vector>

// The languages the interface can be shown in, and how the language of the running
// system and process is found.

// One choice of the settings menu.
struct Language
{
    juce::String code;
    juce::String displayName;
};

// English and one entry per built-in translation file, sorted by display name (code-point
// order, as the framework compares strings).
std::vector<Language> getLanguages();

// The name of a language in that language; a code without a name gives the code itself.
juce::String getLanguageDisplayName(const juce::String& code);

// The language code of a locale or language tag: "pt_BR.UTF-8" and "pt-BR" give "pt",
// "zh-Hans-CN" gives "zh", "sr@latin" gives "sr"; lower case.
juce::String languageCodeFromTag(const juce::String& tag);

// The display language of the system from the locale variables LC_ALL, LC_MESSAGES and LANG,
// the first one set; when none is, the first entry of the LANGUAGE list. "C" and "POSIX"
// (which name no language) come out as they are; empty when nothing is set.
juce::String getSystemDisplayLanguage();

// Whether the program at this path is the framework's LV2 build helper, which loads the
// plug-in while the bundle is built.
bool isLv2HelperProgram(const juce::String& programPath);

// Whether this process is the LV2 build helper: its host program, not the plug-in library,
// is looked at.
bool isLv2HelperProcess();
