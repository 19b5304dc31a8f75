/*
 * Checks that the interface typeface has a glyph for every character of the built-in translations
 * and language names, and that it serves as JUCE's default face only while an InterfaceTypeface
 * object lives. Coverage is tested by laying out text with the face and comparing each glyph
 * number with its character code; any mismatch counts as a missing glyph.
 */
#include "editor/InterfaceTypeface.h"
#include "plugin/EmbeddedResources.h"
#include "plugin/Languages.h"
#include "plugin/TranslationFile.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
// The characters of `text` the typeface has no glyph for.
juce::String missingCharacters(juce::Typeface& typeface, const juce::String& text)
{
    juce::Array<int> glyphs;
    juce::Array<float> offsets;
    // One glyph is expected per character, so the glyph list is walked in step with the text's
    // characters below.
    typeface.getGlyphPositions(text, glyphs, offsets);
    juce::String missing;
    auto character = text.getCharPointer();
    for (int glyph : glyphs)
    {
        const juce::juce_wchar c = character.getAndAdvance();
        // A character is recorded once however often it lacks a glyph.
        if (glyph != static_cast<int>(c) && !missing.containsChar(c))
            missing << juce::String::charToString(c);
    }
    return missing;
}
} // namespace

// Every text of every built-in language, and every language's own name, has its glyphs in
// the one face: nothing shows as a blank or a box.
TEST(InterfaceTypeface, CoversEveryBuiltInLanguage)
{
    const InterfaceTypeface typeface;
    // Later checks would be meaningless without a face, so the test stops here.
    ASSERT_FALSE(typeface.getFamilyName().isEmpty()) << "no pan-CJK face found (scripts/setup installs one)";
    const juce::Typeface::Ptr face = typeface.makeFont(13.0f, false).getTypefacePtr();
    // The made font must use this face itself, not a fallback.
    ASSERT_EQ(face->getName(), typeface.getFamilyName());
    const juce::Typeface::Ptr boldFace = typeface.makeFont(13.0f, true).getTypefacePtr();

    for (const Language& language : getLanguages())
        EXPECT_EQ(missingCharacters(*face, language.displayName), "") << language.code;
    for (const char* resourceName : getEmbeddedResourceNames())
    {
        int size = 0;
        const char* data = getEmbeddedResource(resourceName, size);
        // Every embedded resource is parsed as a translation file; only the translated texts are
        // checked, not the keys.
        for (const auto& [key, text] : readTranslationFile(juce::String::fromUTF8(data, size)))
        {
            EXPECT_EQ(missingCharacters(*face, text), "") << resourceName << ": " << text;
            EXPECT_EQ(missingCharacters(*boldFace, text), "") << resourceName << ": " << text;
        }
    }
}

TEST(InterfaceTypeface, IsTheDefaultFaceWhileItLives)
{
    const juce::String before = juce::Font(13.0f).getTypefacePtr()->getName();
    {
        const InterfaceTypeface typeface;
        EXPECT_EQ(juce::Font(13.0f).getTypefacePtr()->getName(), typeface.getFamilyName());
        // A bold request must give a bold style at the requested height.
        EXPECT_TRUE(typeface.makeFont(18.0f, true).getTypefacePtr()->getStyle().containsIgnoreCase("bold"));
        EXPECT_FLOAT_EQ(typeface.makeFont(18.0f, true).getHeight(), 18.0f);
    }
    // Destroying the object restores the face that was the default before.
    EXPECT_EQ(juce::Font(13.0f).getTypefacePtr()->getName(), before);
}
