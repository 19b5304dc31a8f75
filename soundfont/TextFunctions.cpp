/*
 * Provides byte-level and UTF-8 text helpers. The lenient readCharacter drives trimming, UTF-16
 * length counting and truncation. parseInt and parseDouble read a trimmed text and report success
 * through an optional flag. isValidUtf8 is a separate strict check that shares no code with the
 * lenient reader.
 */
#include "soundfont/TextFunctions.h"

#include <climits>
#include <cmath>
#include <cstdint>
#include <locale>
#include <sstream>

namespace
{
// codePoint is the decoded value and length is the number of bytes consumed, always from 1 to 4.
struct Utf8Character
{
    uint32_t codePoint;
    size_t length;
};

// Lenient decoding: stray continuation bytes and sequences cut off by the end of the text
// read as one-byte characters; following bytes are taken as they are.
Utf8Character readCharacter(std::string_view text, size_t position)
{
    const auto lead = static_cast<uint8_t>(text[position]);
    // Bytes below 192 include stray continuation bytes, which count as single characters. For
    // example 0xE2 starts a three-byte form and 0xF8 to 0xFF are taken as four-byte forms.
    size_t length = lead < 192 ? 1 : lead < 224 ? 2 : lead < 240 ? 3 : 4;
    if (position + length > text.size())
        length = 1;
    if (length == 1)
        return {lead, 1};
    // 127 >> length keeps the lead's payload bits: 0x1F, 0x0F or 0x07. For the bytes E2 82 AC this
    // gives 2, then 130, then 8364, which is U+20AC.
    uint32_t codePoint = lead & (127u >> length);
    // Continuation bytes are not checked. Any byte contributes its low six bits.
    for (size_t i = 1; i < length; ++i)
        codePoint = (codePoint << 6) | (static_cast<uint8_t>(text[position + i]) & 0x3Fu);
    return {codePoint, length};
}

// Code points above U+FFFF need a surrogate pair. This includes the out-of-range values that
// four-byte leads 0xF5 and above can decode to.
int utf16Units(uint32_t codePoint) { return codePoint > 0xFFFF ? 2 : 1; }

bool isUnicodeWhiteSpace(uint32_t c)
{
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680
           || (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F
           || c == 0x205F || c == 0x3000;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

void setOk(bool* ok, bool value)
{
    if (ok)
        *ok = value;
}
} // namespace

std::string toLowerAscii(std::string_view text)
{
    std::string lowered(text);
    for (char& c : lowered)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c + 32);
    return lowered;
}

// first is the start of the first non-space character and end is one past the last one. Walking
// whole characters lets multi-byte spaces such as U+3000 be trimmed. An empty or all-space text
// gives an empty string.
std::string trimUtf8(std::string_view text)
{
    size_t first = std::string_view::npos;
    size_t end = 0;
    for (size_t position = 0; position < text.size();)
    {
        const Utf8Character character = readCharacter(text, position);
        if (!isUnicodeWhiteSpace(character.codePoint))
        {
            if (first == std::string_view::npos)
                first = position;
            end = position + character.length;
        }
        position += character.length;
    }
    if (first == std::string_view::npos)
        return {};
    return std::string(text.substr(first, end - first));
}

// The search resumes after each match, so matches do not overlap: replaceAll("aaa", "aa", "b")
// gives "ba".
std::string replaceAll(std::string_view text, std::string_view from, std::string_view to)
{
    if (from.empty())
        return std::string(text);
    std::string result;
    result.reserve(text.size());
    size_t position = 0;
    for (size_t found; (found = text.find(from, position)) != std::string_view::npos;)
    {
        result.append(text.substr(position, found - position));
        result.append(to);
        position = found + from.size();
    }
    result.append(text.substr(position));
    return result;
}

// With ',' as the separator, "a,,b" splits into {"a","b"}, or into {"a","","b"} with
// keepEmptyPieces. An empty separator yields the whole text as one piece, or nothing when the text
// is empty and empty pieces are dropped.
std::vector<std::string> splitText(std::string_view text, std::string_view separator,
                                   bool keepEmptyPieces)
{
    std::vector<std::string> pieces;
    auto addPiece = [&](std::string_view piece) {
        if (keepEmptyPieces || !piece.empty())
            pieces.emplace_back(piece);
    };
    if (separator.empty())
    {
        addPiece(text);
        return pieces;
    }
    size_t position = 0;
    for (size_t found; (found = text.find(separator, position)) != std::string_view::npos;)
    {
        addPiece(text.substr(position, found - position));
        position = found + separator.size();
    }
    addPiece(text.substr(position));
    return pieces;
}

int utf16Length(std::string_view text)
{
    // The count runs in 64 bits and is clamped, so texts longer than INT_MAX units return INT_MAX.
    int64_t units = 0;
    for (size_t position = 0; position < text.size();)
    {
        const Utf8Character character = readCharacter(text, position);
        units += utf16Units(character.codePoint);
        position += character.length;
    }
    return units > INT_MAX ? INT_MAX : static_cast<int>(units);
}

// The text is cut only at character boundaries. For "a" followed by an emoji, with a limit of 2,
// the emoji would bring the total to 3, so the result is "a". A limit of 0 or less gives an empty
// string.
std::string truncateUtf8(std::string_view text, int maximumUnits)
{
    int64_t units = 0;
    size_t position = 0;
    while (position < text.size())
    {
        const Utf8Character character = readCharacter(text, position);
        if (units + utf16Units(character.codePoint) > maximumUnits)
            break;
        units += utf16Units(character.codePoint);
        position += character.length;
    }
    return std::string(text.substr(0, position));
}

int parseInt(std::string_view text, bool* ok)
{
    const std::string trimmed = trimUtf8(text);
    size_t position = 0;
    const bool negative = !trimmed.empty() && trimmed[0] == '-';
    if (!trimmed.empty() && (trimmed[0] == '-' || trimmed[0] == '+'))
        position = 1;
    // An empty text or a lone sign fails. A second sign, as in "+-5", fails at the digit check.
    if (position == trimmed.size())
    {
        setOk(ok, false);
        return 0;
    }
    int64_t magnitude = 0;
    for (; position < trimmed.size(); ++position)
    {
        if (!isDigit(trimmed[position]))
        {
            setOk(ok, false);
            return 0;
        }
        magnitude = magnitude * 10 + (trimmed[position] - '0');
        // The bound allows the magnitude of INT_MIN, and checking after each digit keeps the int64
        // from overflowing. "-2147483648" therefore passes, while "2147483648" fails at the
        // INT_MAX check below.
        if (magnitude > 2147483648LL)
        {
            setOk(ok, false);
            return 0;
        }
    }
    const int64_t value = negative ? -magnitude : magnitude;
    if (value > INT_MAX)
    {
        setOk(ok, false);
        return 0;
    }
    setOk(ok, true);
    return static_cast<int>(value);
}

double parseDouble(std::string_view text, bool* ok)
{
    const std::string trimmed = trimUtf8(text);
    auto fail = [ok] {
        setOk(ok, false);
        return 0.0;
    };
    if (trimmed.empty())
        return fail();
    // The pre-scan rejects forms the stream would still read, such as hex, "inf" and "nan". A sign
    // is allowed only at the start or right after an exponent marker.
    for (size_t i = 0; i < trimmed.size(); ++i)
    {
        const char c = trimmed[i];
        const bool exponentSign =
            (c == '+' || c == '-') && (i == 0 || trimmed[i - 1] == 'e' || trimmed[i - 1] == 'E');
        if (!isDigit(c) && c != '.' && c != 'e' && c != 'E' && !exponentSign)
            return fail();
    }
    std::istringstream stream(trimmed);
    // The classic locale makes '.' the decimal point whatever the global locale is.
    stream.imbue(std::locale::classic());
    double value = 0.0;
    stream >> value;
    // Leftover characters, as in "1.2.3", fail. An out-of-range value such as "1e999" fails
    // through the stream's fail state or the finiteness check.
    if (stream.fail() || stream.peek() != std::char_traits<char>::eof() || !std::isfinite(value))
        return fail();
    setOk(ok, true);
    return value;
}

bool isValidUtf8(std::string_view text)
{
    size_t position = 0;
    while (position < text.size())
    {
        const auto lead = static_cast<uint8_t>(text[position]);
        if (lead < 0x80)
        {
            ++position;
            continue;
        }
        size_t length;
        uint32_t codePoint;
        uint32_t minimum;
        // Excluding C0, C1 and F5 to FF rejects leads that can only start overlong or out-of-range
        // forms. The minimum catches overlong three- and four-byte forms.
        if (lead >= 0xC2 && lead <= 0xDF)
            length = 2, codePoint = lead & 0x1Fu, minimum = 0x80;
        else if (lead >= 0xE0 && lead <= 0xEF)
            length = 3, codePoint = lead & 0x0Fu, minimum = 0x800;
        else if (lead >= 0xF0 && lead <= 0xF4)
            length = 4, codePoint = lead & 0x07u, minimum = 0x10000;
        else
            return false;
        // Comparing the remaining size cannot overflow, unlike position + length.
        if (text.size() - position < length)
            return false;
        for (size_t i = 1; i < length; ++i)
        {
            const auto next = static_cast<uint8_t>(text[position + i]);
            if ((next & 0xC0) != 0x80)
                return false;
            codePoint = (codePoint << 6) | (next & 0x3Fu);
        }
        if (codePoint < minimum || codePoint > 0x10FFFF
            || (codePoint >= 0xD800 && codePoint <= 0xDFFF))
            return false;
        position += length;
    }
    return true;
}
