#pragma once

#include <juce_core/juce_core.h>

#include <map>
#include <string>
#include <vector>

// Reading a translation file (the Qt Linguist XML layout) into a lookup table, and the
// text through which the framework's own widget texts are translated.

// Translation key -> translated text.
using TranslationMap = std::map<std::string, juce::String>;

// The key of one text: context, 0x04, source, 0x04, comment. A null and an empty comment
// give the same key.
std::string makeTranslationKey(const char* context, const char* source, const char* comment);

// The finished translations of a translation file. Messages without a translation, with an
// empty one, with a "type" attribute on it (unfinished, obsolete, vanished) or with plural
// forms are left out; a later message with the same key replaces an earlier one. Text that
// is not XML, or has no document element, gives an empty table.
TranslationMap readTranslationFile(const juce::String& xmlText);

// The framework's own widget texts that the translation files translate, in the order they
// are handed to the framework.
const std::vector<const char*>& getFrameworkSourceTexts();

// The context of the framework's texts in the translation files.
inline constexpr const char* frameworkContext = "PluginJuce";

// Quotes, newlines, carriage returns and tabs as the framework's localised-strings lines
// write them; backslashes stay as they are.
juce::String escapeTranslationText(const juce::String& text);

// The framework's localised-strings text for a language: a "language:" line, then one
// line "source" = "translation" for each of the given sources that the table translates
// in the framework's context.
juce::String makeFrameworkTranslationText(const juce::String& languageCode,
                                          const TranslationMap& translations,
                                          const std::vector<const char*>& sources);
