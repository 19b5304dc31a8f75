/*
 * Builds the string keys that the soundfont cache files loads under. A file key joins the
 * canonical path, written as UTF-16 bytes with the low byte first, with the file's size and
 * last-write time, so a file rewritten in place gets a new key. A content key joins the byte count
 * with a 64-bit hash of the bytes. The path conversion decodes UTF-8 and keeps each byte that does
 * not start a well-formed sequence as its own unit, so every native path yields a key. If the
 * file's size or time cannot be read, that field is zero and no error is reported.
 */
#include "plugin/SoundfontCacheKey.h"

#include <chrono>
#include <system_error>

namespace
{
constexpr uint64_t hashOffset = 0xcbf29ce484222325ull;
constexpr uint64_t hashPrime = 0x100000001b3ull;

// Length of the well-formed UTF-8 sequence at text[position], 0 when there is none.
size_t utf8SequenceLength(const std::string& text, size_t position, char32_t& codePoint)
{
    const auto byteAt = [&](size_t index) { return static_cast<unsigned char>(text[index]); };
    const unsigned char lead = byteAt(position);
    size_t length = 0;
    char32_t minimum = 0;
    if (lead < 0x80)
    {
        codePoint = lead;
        return 1;
    }
    // Leads 0xc0 and 0xc1 fall to the final else, since they could only start overlong two-byte
    // forms; leads above 0xf4 would give code points past 0x10ffff.
    if (lead >= 0xc2 && lead <= 0xdf)
        length = 2, minimum = 0x80, codePoint = lead & 0x1f;
    else if (lead >= 0xe0 && lead <= 0xef)
        length = 3, minimum = 0x800, codePoint = lead & 0x0f;
    else if (lead >= 0xf0 && lead <= 0xf4)
        length = 4, minimum = 0x10000, codePoint = lead & 0x07;
    else
        return 0;
    // A sequence cut off by the end of the string is not well-formed.
    if (text.size() - position < length)
        return 0;
    for (size_t i = 1; i < length; ++i)
    {
        const unsigned char next = byteAt(position + i);
        if ((next & 0xc0) != 0x80)
            return 0;
        codePoint = (codePoint << 6) | (next & 0x3f);
    }
    // This rejects overlong forms, values past 0x10ffff and surrogates: e0 80 80 decodes to 0,
    // which is below the 0x800 minimum, so it returns 0.
    if (codePoint < minimum || codePoint > 0x10ffff || (codePoint >= 0xd800 && codePoint <= 0xdfff))
        return 0;
    return length;
}

void appendUtf16Bytes(std::string& key, const std::u16string& units)
{
    for (const char16_t unit : units)
    {
        // Low byte first, whatever the host's byte order.
        key += static_cast<char>(unit & 0xff);
        key += static_cast<char>(unit >> 8);
    }
}
} // namespace

uint64_t soundfontContentHash(const char* data, size_t size)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(data);
    // The length goes into the start value, so inputs of different lengths start from different
    // states.
    uint64_t hash = hashOffset ^ static_cast<uint64_t>(size);
    const size_t wordBytes = size - size % 8;
    for (size_t offset = 0; offset < wordBytes; offset += 8)
    {
        uint64_t word = 0;
        // Bytes are read as a little-endian word on any host: bytes 01 02 … 08 give
        // 0x0807060504030201.
        for (int i = 7; i >= 0; --i)
            word = (word << 8) | bytes[offset + static_cast<size_t>(i)];
        hash ^= word;
        hash *= hashPrime;
        // Folds the high bits of the product back into the low ones before the next word is mixed
        // in.
        hash ^= hash >> 29;
    }
    // The 0 to 7 bytes after the last whole word are mixed in one at a time.
    for (size_t offset = wordBytes; offset < size; ++offset)
    {
        hash ^= bytes[offset];
        hash *= hashPrime;
    }
    return hash;
}

std::u16string utf16FromNativePath(const std::string& native)
{
    std::u16string units;
    units.reserve(native.size());
    for (size_t position = 0; position < native.size();)
    {
        char32_t codePoint = 0;
        const size_t length = utf8SequenceLength(native, position, codePoint);
        if (length == 0)
        {
            // The byte becomes a lone low surrogate: 0xff becomes 0xdcff. Such bytes only reach
            // 0x80..0xff, so they stay distinct from each other and from decoded text, which never
            // holds surrogates.
            units += static_cast<char16_t>(0xdc00 + static_cast<unsigned char>(native[position]));
            ++position;
            continue;
        }
        if (codePoint >= 0x10000)
        {
            // A surrogate pair: U+1F600 minus 0x10000 is 0xf600, which gives 0xd83d and then
            // 0xde00.
            units += static_cast<char16_t>(0xd800 + ((codePoint - 0x10000) >> 10));
            units += static_cast<char16_t>(0xdc00 + ((codePoint - 0x10000) & 0x3ff));
        }
        else
        {
            units += static_cast<char16_t>(codePoint);
        }
        position += length;
    }
    return units;
}

std::string fileCacheKey(const std::filesystem::path& canonicalPath)
{
    std::error_code failure;
    uintmax_t size = std::filesystem::file_size(canonicalPath, failure);
    // A size that cannot be read becomes 0 and is still part of the key.
    if (failure)
        size = 0;
    int64_t ticks = 0;
    const auto written = std::filesystem::last_write_time(canonicalPath, failure);
    if (!failure)
        ticks = std::chrono::duration_cast<std::chrono::duration<int64_t, std::ratio<1, 10000000>>>(
                    written.time_since_epoch())
                    .count();

    std::string key = "file|";
    appendUtf16Bytes(key, utf16FromNativePath(canonicalPath.native()));
    // '|' separates the fields.
    key += "|" + std::to_string(size) + "|" + std::to_string(ticks);
    return key;
}

std::string contentCacheKey(const char* data, size_t size)
{
    return "content|" + std::to_string(size) + "|" + std::to_string(soundfontContentHash(data, size));
}
