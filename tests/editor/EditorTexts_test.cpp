/*
 * Checks the text helpers the editor draws: preset labels, translated load errors, the status
 * line, the soundfont title, and the info line with its colour. Each test checks the English
 * result first, then holds a ScopedLanguage for German for the rest of the test, so the same
 * helper is shown to follow the current language.
 */
#include "editor/EditorColours.h"
#include "editor/EditorTexts.h"
#include "tests/editor/ScopedLanguage.h"

#include <gtest/gtest.h>

TEST(EditorTexts, PresetLabelsPadBankAndNumber)
{
    const std::string piano = "Piano", flute = "Fl\xc3\xbbte";
    // The key splits into bank = key / 128 and number = key % 128, each padded to three digits:
    // 130 is 1 * 128 + 2, giving "001:002".
    EXPECT_EQ(formatPresetLabel(12, &piano), "000:012 Piano");
    EXPECT_EQ(formatPresetLabel(130, &piano), "001:002 Piano");
    // 128 * 128 = 16384 lands in bank 128, number 0, so the bank is not limited to 0–127.
    EXPECT_EQ(formatPresetLabel(128 * 128, &piano), "128:000 Piano");
    // The expected value is built with fromUTF8, so the name's multi-byte bytes must come through
    // as UTF-8 characters rather than one character per byte.
    EXPECT_EQ(formatPresetLabel(0, &flute), juce::String::fromUTF8("000:000 Fl\xc3\xbbte"));
    // A null preset pointer gives the placeholder text of the current language.
    EXPECT_EQ(formatPresetLabel(5, nullptr), "000:005 (no preset)");

    const ScopedLanguage german("de");
    EXPECT_EQ(formatPresetLabel(5, nullptr), "000:005 (kein Preset)");
}

TEST(EditorTexts, LoadErrorsInEnglishStandAsTheyAre)
{
    // In English every text comes back unchanged, whether known, patterned with a path, or
    // unknown.
    for (const char* error : {"file not found", "cannot open the file", "cannot open the file /x/a.sf2",
                              "invalid sample index", "invalid index", "a text nobody translates"})
        EXPECT_EQ(translateLoadError(error), error);
}

TEST(EditorTexts, LoadErrorsAreTranslatedWholeOrByTheirPattern)
{
    const ScopedLanguage german("de");
    EXPECT_EQ(translateLoadError("file not found"), "Datei nicht gefunden");
    // The literal is split in two because a hex escape would otherwise swallow the following "ff"
    // as more hex digits; the path from the pattern ends up inside the German sentence.
    EXPECT_EQ(translateLoadError("cannot open the file /x/a.sf2"),
              juce::String::fromUTF8("Datei /x/a.sf2 kann nicht ge\xc3\xb6" "ffnet werden"));
    EXPECT_EQ(translateLoadError("invalid sample index"), juce::String::fromUTF8("ung\xc3\xbcltiger sample-Index"));
    // "invalid " and " index" overlap here: no text lies between them.
    EXPECT_EQ(translateLoadError("invalid index"), "invalid index");
    // A text with no whole match and no pattern match falls through unchanged in German too.
    EXPECT_EQ(translateLoadError("a text nobody translates"), "a text nobody translates");
}

TEST(EditorTexts, StatusShowsVoicesAndRoundedLoad)
{
    // The load is a fraction: 0.03 times 100 gives 3 %.
    EXPECT_EQ(formatStatusText(12, 0.03f), "Voices: 12    CPU: 3 %");
    // Halves go to the even neighbour.
    EXPECT_EQ(formatStatusText(0, 0.125f), "Voices: 0    CPU: 12 %");
    // 37.5 rounds up to 38 because 38 is the even neighbour, while 12.5 above went down to 12.
    EXPECT_EQ(formatStatusText(0, 0.375f), "Voices: 0    CPU: 38 %");
    // Loads above 1 are not capped, and 1.5 shows as 150 %.
    EXPECT_EQ(formatStatusText(4096, 1.5f), "Voices: 4096    CPU: 150 %");

    const ScopedLanguage german("de");
    EXPECT_EQ(formatStatusText(12, 0.03f), "Stimmen: 12    CPU: 3 %");
}

TEST(EditorTexts, TitleFollowsWhatIsInstalled)
{
    EXPECT_EQ(makeSoundfontTitle(false, {}, {}), "No soundfont");
    // The soundfont's own name wins over the path once surrounding whitespace is trimmed.
    EXPECT_EQ(makeSoundfontTitle(true, "  Grand Piano \n", "/x/piano.sf2"), "Grand Piano");
    // A whitespace-only name falls back to the file name with only its last extension dropped, so
    // "My.Piano.sf2" gives "My.Piano".
    EXPECT_EQ(makeSoundfontTitle(true, " \t ", "/x/My.Piano.sf2"), "My.Piano");
    // A restore that failed leaves the stored path and nothing installed.
    EXPECT_EQ(makeSoundfontTitle(false, {}, "/x/a.sf2"), "a.sf2");

    const ScopedLanguage german("de");
    EXPECT_EQ(makeSoundfontTitle(false, {}, {}), "Kein Soundfont");
}

TEST(EditorTexts, InfoLineForEachState)
{
    // The loading flag wins over both the error text and an installed soundfont.
    const InfoLine loading = makeInfoLine(true, "file not found", true, "/x/a.sf2");
    EXPECT_EQ(loading.text, "Loading...");
    EXPECT_EQ(loading.colour, editorColours::accent);

    // With nothing installed, no error and no path, the hint is shown.
    const InfoLine hint = makeInfoLine(false, {}, false, {});
    EXPECT_EQ(hint.text, "Open a soundfont or drop it here");
    EXPECT_EQ(hint.colour, editorColours::secondaryText);

    const InfoLine loaded = makeInfoLine(false, {}, true, "/x/a.sf2");
    EXPECT_EQ(loaded.text, "/x/a.sf2");
    EXPECT_EQ(loaded.colour, editorColours::secondaryText);

    // A failed load shows the error with the path in parentheses; without a path the parentheses
    // are left out.
    const InfoLine failed = makeInfoLine(false, "file not found", false, "/x/a.sf2");
    EXPECT_EQ(failed.text, "Cannot read the soundfont: file not found (/x/a.sf2)");
    EXPECT_EQ(failed.colour, editorColours::errorText);
    EXPECT_EQ(makeInfoLine(false, "not enough memory", false, {}).text, "Cannot read the soundfont: not enough memory");

    const ScopedLanguage german("de");
    // In German both the frame sentence and the error inside it are translated.
    EXPECT_EQ(makeInfoLine(false, "file not found", false, "/x/a.sf2").text,
              "Soundfont kann nicht gelesen werden: Datei nicht gefunden (/x/a.sf2)");
}
