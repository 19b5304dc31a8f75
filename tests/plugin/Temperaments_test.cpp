/*
 * Tests the temperament table. The built-in rows from getTemperaments must match expectedNames in
 * order, have unique names, keep a zero offset at the A index and stay under 50 in every offset.
 * Row 0, "Equal", must be all zeros. Some rows must keep exact pinned values. getTemperamentName
 * translates only row 0 and returns an empty string out of range. makeTemperamentTable parses
 * comma-separated lines and always puts "Equal" first.
 */
#include "plugin/Temperaments.h"

#include "plugin/TranslationState.h"
#include "tests/support/ScopedSettingsHome.h"

#include <gtest/gtest.h>

#include <set>

namespace
{
// The names in table order. Saved projects store the row index, so the order is part
// of the stored format.
const char* const expectedNames[] = {
    "Equal",
    "Just Tempered (Schugk)",
    "Just Tempered (Barbour)",
    "Naturally harmonious (Thirds)",
    "Naturally harmonious",
    "Pythagorean",
    "Pythagorean (Perfect)",
    "Pythagorean (Fifth chain Cb - E)",
    "Pythagorean (Fifth chain Db - F#)",
    "Pythagorean (Fifth chain Ebb - G)",
    "Pythagorean (Fifth chain Fb - A)",
    "Pythagorean (Fifth chain F - A#)",
    "Pythagorean (Fifth chain Gb - B)",
    "Pythagorean (Fifth chain Ab - C#)",
    "Pythagorean (Fifth chain Bb - D#)",
    "Meantone",
    "Meantone # (-1/4)",
    "Meantone b (-1/4)",
    "Meantone (-1/4) (LargeThird)",
    "Meantone (Small third)",
    "Meantone (Homogeneous)",
    "Meantone (Homogeneous third)",
    "Meantone (Homogeneous gradated)",
    "Comma - Temperament (1/7)",
    "Comma - Temperament (1/8)",
    "Comma - Temperament (1/9)",
    "Comma - Temperament (2/9)",
    "Comma - Temperament (1/10)",
    "Comma - Temperament (3/11)",
    "Pythagorei comma (3-Split)",
    "Pythagorei comma (4-Split)",
    "Pythagorei comma (5-Split)",
    "Pythagorei comma (6-Split)",
    "Pythagorei comma (6 & 12-Split)",
    "Syntonic comma (2-Split)",
    "Syntonic comma (4-Split)",
    "Syntonic comma (5-Split)",
    "Diatonic (Chromatic addition)",
    "Organ of Freiberg (Silbermann-Orgel - 1985)",
    "Organ of Fribourg (Manderscheidt-Orgel - 1640)",
    "Organ of Hamburg (Schnitger-Orgel - 1993)",
    "Organ of Maihingen (Baumeister-Orgel - 1737)",
    "Organ of Muri (Evangelien-Orgel)",
    "Organ of Niederbobritzsch (Göthel-Orgel)",
    "Organ of Weingarten (Gabler-Orgel - 1750)",
    "Organ of Weingarten (Gabler-Orgel - 1983)",
    "Agricola (Martin - 1539 - 1543 - 1545)",
    "Ammerbach (1571)",
    "Ammerbach (1583 - Interpretation 1)",
    "Ammerbach (1583 - Interpretation 2)",
    "Bach (Billeter - Well-Tempered)",
    "Bach (Kelletats - 1966)",
    "Bach (Kellner - Well-Tempered)",
    "Bach (Kellner - 1977)",
    "Bach (Klais)",
    "Barnes (1971)",
    "Barnes (1977)",
    "Bendeler (Fractions)",
    "Bendeler III",
    "Bermudo (1555)",
    "Bossart I",
    "Bossart II",
    "Bossart III",
    "Bruder (1829)",
    "Ganassi (1543)",
    "Goebel (1967)",
    "Grammateus (1518)",
    "Kelletat (1960)",
    "Kelletat (1966)",
    "Kellner",
    "Kircher",
    "Kirnberger I (1766)",
    "Kirnberger II (1771)",
    "Kirnberger II (1776)",
    "Kirnberger III (1779)",
    "Lambert (1774)",
    "Lublin (1540)",
    "Malcolm (Alexander - 1721)",
    "Marpurg I",
    "Marpurg II",
    "Marpurg III",
    "Marpurg IV",
    "Marpurg V",
    "Marpurg VI",
    "Marpurg VII",
    "Marpurg VIII",
    "Marpurg IX",
    "Marpurg X",
    "Marpurg XI",
    "Marpurg XII",
    "Meister",
    "Mersenne (Fractions)",
    "Mersenne (Marin - 1636)",
    "Neidhardt (1724 - Grosse Stadt)",
    "Neidhardt (1732 - Dorf)",
    "Neidthardt I",
    "Neidthardt II",
    "Neidthardt III",
    "Rameau",
    "Rameau (-1/4)",
    "Ramis de Pareia (1482)",
    "Reinhard (Andreas - 1604)",
    "Rossi (-1/5)",
    "Rossi (-2/9)",
    "Salinas (-1/3)",
    "Schlick (Barbour)",
    "Schlick (Dupont)",
    "Schlick (Lange)",
    "Schlick (Ratte)",
    "Schlick (Schugk)",
    "Schlick (Tessmer)",
    "Schlick (Vogel)",
    "Schneegass I (1590)",
    "Schneegass II (1590)",
    "Schneegass III (1590)",
    "Silbermann (-1/6)",
    "Silbermann (1/6)",
    "Sorge",
    "Stanhope (1801)",
    "Trost (Johann Caspar - 1677)",
    "Valotti (1754)",
    "Van Zwolle",
    "Veroli (Ordinaire)",
    "Werckmeister I",
    "Werckmeister II",
    "Werckmeister III",
    "Werckmeister IV",
    "Wiegleb",
    "Wiegleb (1790)",
    "Young I",
    "Young II",
    "Zarlino (-2/7)"};

// A row pinned by its table index, its name and all twelve of its offsets.
struct PrintedRow
{
    size_t index;
    const char* name;
    float offsets[12];
};

// Rows that earlier versions shipped with these exact values.
const PrintedRow printedRows[] = {
    {5, "Pythagorean", {-5.865f, 7.820f, -1.955f, -11.730f, 1.955f, -7.820f, 5.865f, -3.910f, 9.775f, 0.000f, -9.775f, 3.910f}},
    {15, "Meantone", {8.798f, -9.775f, 2.933f, 15.640f, -2.932f, 11.731f, -7.819f, 5.865f, -10.752f, 0.000f, 13.686f, -5.864f}},
    {120, "Valotti (1754)", {5.865f, 0.000f, 1.955f, 3.910f, -1.955f, 7.820f, -1.955f, 3.910f, 1.955f, 0.000f, 5.865f, -3.910f}},
    {125, "Werckmeister III", {0.000f, -3.910f, 3.910f, 0.000f, -3.910f, 3.910f, 0.000f, 1.955f, -7.820f, 0.000f, 1.955f, -1.955f}},
};

// The offset index named for A. Every built-in row must have 0 there.
constexpr size_t pitchClassA = 9;
} // namespace

TEST(Temperaments, BuiltInTableHasEveryRowInOrder)
{
    const std::vector<Temperament>& table = getTemperaments();
    // expectedNames has 132 entries, so the table must have exactly 132 rows, numbered 0 to 131.
    ASSERT_EQ(table.size(), std::size(expectedNames));
    // A set drops repeated names, so a set smaller than the table shows that some name occurs
    // twice.
    std::set<juce::String> names;
    for (size_t i = 0; i < table.size(); ++i)
    {
        EXPECT_EQ(table[i].name, juce::String::fromUTF8(expectedNames[i])) << "row " << i;
        EXPECT_EQ(table[i].offsets[pitchClassA], 0.0f) << table[i].name;
        for (float offset : table[i].offsets)
            EXPECT_LT(std::abs(offset), 50.0f) << table[i].name << ": more than a quarter tone";
        names.insert(table[i].name);
    }
    EXPECT_EQ(names.size(), table.size()) << "names repeat";
    // Row 0, "Equal", must have no offset at any of the twelve positions.
    for (float offset : table[0].offsets)
        EXPECT_EQ(offset, 0.0f);
}

// Compares floats exactly, so any change to a pinned value fails, even a rounding difference.
TEST(Temperaments, PrintedRowsKeepTheirValues)
{
    const std::vector<Temperament>& table = getTemperaments();
    for (const PrintedRow& row : printedRows)
    {
        ASSERT_LT(row.index, table.size());
        EXPECT_EQ(table[row.index].name, row.name);
        for (size_t k = 0; k < 12; ++k)
            EXPECT_EQ(table[row.index].offsets[k], row.offsets[k]) << row.name << " pitch class " << k;
    }
}

TEST(Temperaments, NamesByIndexWithEqualInTheCurrentLanguage)
{
    // The scoped settings home keeps the language changes in this test out of the user's settings.
    ScopedSettingsHome scope("temperament-names");
    setLanguage("de");
    // Only the name given for row 0 follows the current language. The table entry itself stays
    // English, as the next check shows.
    EXPECT_EQ(getTemperamentName(0), "Gleichstufig");
    EXPECT_EQ(getTemperaments()[0].name, "Equal") << "the table itself stays English";
    setLanguage("en");
    EXPECT_EQ(getTemperamentName(0), "Equal");
    EXPECT_EQ(getTemperamentName(1), "Just Tempered (Schugk)");
    EXPECT_EQ(getTemperamentName(131), "Zarlino (-2/7)");
    // Index 132 is one past the last row, and -1 cast to size_t is the largest index; both give an
    // empty string.
    EXPECT_EQ(getTemperamentName(132), "");
    EXPECT_EQ(getTemperamentName(static_cast<size_t>(-1)), "");
}

// Only lines with a name followed by exactly twelve fields become rows. "Too short" has eleven
// fields, "Too long" has thirteen, "Trailing comma" has an empty thirteenth field, and the blank
// line is dropped. Names keep their spaces. "\r\n", "\n" and a lone "\r" each end a line, and the
// last line needs no ending.
TEST(Temperaments, OnlyLinesOfThirteenFieldsBecomeRows)
{
    const juce::String twelveOffsets = ",1,2,3,4,5,6,7,8,9,10,11,12";
    const juce::String text = "Kept" + twelveOffsets + "\r\n"
                              "Too short,1,2,3,4,5,6,7,8,9,10,11\r\n"
                              "Too long" + twelveOffsets + ",13\r\n"
                              "Trailing comma" + twelveOffsets + ",\r\n"
                              "\r\n"
                              "  Spaced name  " + twelveOffsets + "\n"
                              "Lone return" + twelveOffsets + "\r"
                              "Words,x, 2,-3.5,,4e1,6,7,8,9,10,11,12\n"
                              "Last line without end" + twelveOffsets;
    // "Equal" is always row 0, so the first parsed line, "Kept", is at index 1.
    const std::vector<Temperament> table = makeTemperamentTable(text);

    std::vector<juce::String> names;
    for (const Temperament& row : table)
        names.push_back(row.name);
    EXPECT_EQ(names, (std::vector<juce::String>{"Equal", "Kept", "  Spaced name  ", "Lone return",
                                                "Words", "Last line without end"}));
    EXPECT_EQ(table[1].offsets[0], 1.0f);
    EXPECT_EQ(table[1].offsets[11], 12.0f);
    // No number reads as 0, leading spaces are skipped, an empty field is 0.
    const std::array<float, 12> words{0.0f, 2.0f, -3.5f, 0.0f, 40.0f, 6, 7, 8, 9, 10, 11, 12};
    EXPECT_EQ(table[4].offsets, words);
}

TEST(Temperaments, EmptyTextLeavesOnlyEqual)
{
    // Empty text still yields the "Equal" row and nothing else.
    const std::vector<Temperament> table = makeTemperamentTable({});
    ASSERT_EQ(table.size(), 1u);
    EXPECT_EQ(table[0].name, "Equal");
}
