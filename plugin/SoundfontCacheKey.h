#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

// Keys of the process-wide soundfont cache. Byte strings, compared byte by byte.

// The 64-bit hash of a block of bytes: FNV-1a constants, folding whole little-endian
// words and then the remaining bytes.
uint64_t soundfontContentHash(const char* data, size_t size);

// "file|" + the path's UTF-16 code units as bytes (low byte first) + "|" + size + "|" +
// last-write time in 100 ns ticks; a size or time that cannot be read counts as 0, so
// a rewritten or touched file gets a new key. Never throws but for memory.
std::string fileCacheKey(const std::filesystem::path& canonicalPath);

// "content|" + byte count + "|" + content hash.
std::string contentCacheKey(const char* data, size_t size);

// The UTF-16 code units of a native (UTF-8) path. A byte that is not part of a
// well-formed sequence becomes the lone surrogate 0xDC00 + byte, which no well-formed
// name gives, so every distinct name keeps a distinct key. Never throws but for memory.
std::u16string utf16FromNativePath(const std::string& native);
