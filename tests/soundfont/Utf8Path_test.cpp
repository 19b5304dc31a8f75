/*
 * Checks that pathFromUtf8 gives a path only for well-formed UTF-8 without NUL bytes, and that
 * string() returns the same bytes.
 */
#include "soundfont/Utf8Path.h"

#include <gtest/gtest.h>

namespace
{
TEST(Utf8Path, OnlyWellFormedTextNamesAPath)
{
    using namespace std::string_literals;
    const struct
    {
        std::string text;
        bool valid;
    } cases[] = {
        {"samples/piano C4.wav", true},
        {"\xc3\xa9\xe2\x99\xaf\xf0\x9f\x8e\xb9", true}, // 2-, 3- and 4-byte forms
        {"\xf4\x8f\xbf\xbf", true},                     // U+10FFFF
        {"\xc0\xaf", false},                             // overlong '/'
        {"\xe0\x80\xaf", false},                         // overlong, 3 bytes
        {"\xed\xa0\x80", false},                         // surrogate
        {"\xf4\x90\x80\x80", false},                     // above U+10FFFF
        {"\xe9t\xe9", false},                            // Latin-1
        {"abc\xe2\x99", false},                          // cut short
        {"\x80", false},                                 // lone continuation
        {"a\0b"s, false},                                // NUL
    };
    for (const auto& c : cases)
    {
        // The NUL case uses the s suffix so the zero byte stays inside the string; a plain literal
        // would end at it.
        const auto path = pathFromUtf8(c.text);
        EXPECT_EQ(path.has_value(), c.valid) << testing::PrintToString(c.text);
        if (path)
            EXPECT_EQ(path->string(), c.text);
    }
}
} // namespace
