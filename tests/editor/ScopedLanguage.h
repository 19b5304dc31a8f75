#pragma once

#include "plugin/TranslationState.h"

// Switches the process-wide interface language for one test and back to English after it.
class ScopedLanguage
{
public:
    explicit ScopedLanguage(const juce::String& code) { setLanguage(code); }
    ~ScopedLanguage() { setLanguage("en"); }
    ScopedLanguage(const ScopedLanguage&) = delete;
    ScopedLanguage& operator=(const ScopedLanguage&) = delete;
};
