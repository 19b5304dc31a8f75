/*
 * Pins the UTF-8 text helpers on edge cases: which bytes count as white space or letters, and how
 * replacement and splitting treat overlaps and empty pieces. It also covers how strings are
 * measured and cut in UTF-16 units, which numeric strings parse, and which byte sequences are
 * valid UTF-8. Stray and cut-off bytes appear throughout, and each helper must give a defined
 * answer for them.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "soundfont/TextFunctions.h"

namespace
{
const std::string nbsp = "\xC2\xA0";           // U+00A0
const std::string ideographicSpace = "\xE3\x80\x80"; // U+3000
const std::string narrowNbsp = "\xE2\x80\xAF";  // U+202F
const std::string zeroWidthSpace = "\xE2\x80\x8B"; // U+200B, not white space
const std::string grinning = "\xF0\x9F\x98\x80"; // U+1F600, two UTF-16 units
} // namespace

TEST(TextFunctions, LowerAsciiLeavesOtherBytes)
{
    // Only A to Z change. The neighbouring @, [, ` and { and the bytes of a two-byte character
    // stay as they are.
    EXPECT_EQ(toLowerAscii("AZaz@[`{ S\xC3\x84"), "azaz@[`{ s\xC3\x84");
}

TEST(TextFunctions, TrimRemovesUnicodeWhiteSpaceAtBothEndsOnly)
{
    const struct
    {
        std::string text, expected;
    } cases[] = {
        {"  x  ", "x"},
        {"\t\r\n\v\fx\t", "x"},
        {nbsp + "x" + nbsp, "x"},
        {ideographicSpace + "x y" + narrowNbsp, "x y"},
        {"\xC2\x85x", "x"},                            // U+0085
        {"\xA0x\x85", "x"},                            // stray bytes read as U+00A0 and U+0085
        {zeroWidthSpace + "x", zeroWidthSpace + "x"},
        {"x\xC2", "x\xC2"},                            // cut-off sequence stays
        {"   ", ""},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(trimUtf8(c.text), c.expected) << c.text;
}

TEST(TextFunctions, ReplaceAllNeverSearchesInsertedText)
{
    // Inserted text is never rescanned, so a match inside it is not replaced again. An empty
    // pattern leaves the text unchanged.
    EXPECT_EQ(replaceAll("aaa", "a", "aa"), "aaaaaa");
    EXPECT_EQ(replaceAll("aaaa", "aa", "b"), "bb");
    EXPECT_EQ(replaceAll("a_b__c", "_", ""), "abc");
    EXPECT_EQ(replaceAll("abc", "", "x"), "abc");
}

TEST(TextFunctions, SplitKeepsOrDropsEmptyPieces)
{
    using Pieces = std::vector<std::string>;
    // Kept empty pieces appear once per gap between adjacent separators. An empty text gives one
    // empty piece when kept and none when dropped.
    EXPECT_EQ(splitText("a  b", " ", true), (Pieces{"a", "", "b"}));
    EXPECT_EQ(splitText("a  b", " ", false), (Pieces{"a", "b"}));
    EXPECT_EQ(splitText(",a,", ",", true), (Pieces{"", "a", ""}));
    EXPECT_EQ(splitText("a::b", "::", true), (Pieces{"a", "b"}));
    EXPECT_EQ(splitText("", " ", true), (Pieces{""}));
    EXPECT_EQ(splitText("", " ", false), (Pieces{}));
    EXPECT_EQ(splitText("a b", "", true), (Pieces{"a b"}));
}

TEST(TextFunctions, CountsAndCutsByUtf16Units)
{
    EXPECT_EQ(utf16Length(""), 0);
    EXPECT_EQ(utf16Length("h\xC3\xA9\xE2\x82\xAC"), 3); // h, é, €
    EXPECT_EQ(utf16Length("a" + grinning), 3);
    EXPECT_EQ(utf16Length("\x80\x80"), 2);     // stray continuation bytes
    EXPECT_EQ(utf16Length("\xF0\x9F"), 2);     // cut-off sequence: two one-byte characters

    // The limit counts UTF-16 units and the cut falls only between whole characters, so a
    // surrogate pair needs room for both units.
    EXPECT_EQ(truncateUtf8("h\xC3\xA9llo", 2), "h\xC3\xA9");
    EXPECT_EQ(truncateUtf8("h\xC3\xA9llo", 1), "h"); // never half of é
    EXPECT_EQ(truncateUtf8("a" + grinning, 2), "a");
    EXPECT_EQ(truncateUtf8("a" + grinning, 3), "a" + grinning);
    EXPECT_EQ(truncateUtf8("abc", 20), "abc");
    EXPECT_EQ(truncateUtf8("abc", 0), "");
}

TEST(TextFunctions, ParseIntAcceptsOnlyWholeIntegersInRange)
{
    const struct
    {
        std::string text;
        bool ok;
        int value;
    } cases[] = {
        {" 42 ", true, 42},   {"+7", true, 7},
        {"-0", true, 0},      {"007", true, 7},
        {"2147483647", true, INT_MAX}, {"-2147483648", true, INT_MIN},
        {"2147483648", false, 0}, {"-2147483649", false, 0},
        {"99999999999999999999999", false, 0},
        {"+", false, 0},      {"-", false, 0},
        {"", false, 0},       {"4a", false, 0},
        {"4 2", false, 0},    {"1.0", false, 0},
        {"+-1", false, 0},
    };
    for (const auto& c : cases)
    {
        // ok starts opposite to the expected flag, so each case proves parseInt writes it; a
        // nullptr flag is allowed too.
        bool ok = !c.ok;
        EXPECT_EQ(parseInt(c.text, &ok), c.value) << c.text;
        EXPECT_EQ(ok, c.ok) << c.text;
    }
    EXPECT_EQ(parseInt("12", nullptr), 12);
}

TEST(TextFunctions, ParseDoubleAcceptsOnlyFiniteDecimalNumbers)
{
    // 1e999 overflows a double and is refused like inf and nan, so success is reported only for
    // finite results.
    const struct
    {
        std::string text;
        bool ok;
        double value;
    } cases[] = {
        {" 2.5 ", true, 2.5}, {"-3", true, -3.0},
        {"1e-3", true, 0.001}, {"1.5E3", true, 1500.0},
        {".5", true, 0.5},     {"+.5e+1", true, 5.0},
        {"e5", false, 0},      {"1e", false, 0},
        {"1-2", false, 0},     {"1,5", false, 0},
        {"1.5.2", false, 0},   {"0x10", false, 0},
        {"inf", false, 0},     {"nan", false, 0},
        {"1e999", false, 0},   {"", false, 0},
        {"  ", false, 0},      {".", false, 0},
    };
    for (const auto& c : cases)
    {
        bool ok = !c.ok;
        EXPECT_DOUBLE_EQ(parseDouble(c.text, &ok), c.value) << c.text;
        EXPECT_EQ(ok, c.ok) << c.text;
    }
}

TEST(TextFunctions, ValidUtf8RejectsEveryMalformedSequence)
{
    for (const std::string good : {"", "abc", "h\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x98\x80",
                                   "\xF4\x8F\xBF\xBF"})
        EXPECT_TRUE(isValidUtf8(good)) << good;
    // Overlong forms, surrogates, values above U+10FFFF, five-byte leads, 0xFF and truncated
    // sequences must all be rejected.
    for (const std::string bad : {"\x80", "\xC3", "\xC3(", "\xC0\xAF", "\xE0\x80\xAF",
                                  "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xF8\x88\x80\x80\x80",
                                  "\xFF", "a\xE2\x82"})
        EXPECT_FALSE(isValidUtf8(bad)) << bad;
}
