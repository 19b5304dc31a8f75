#include "soundfont/Sf2Reader.h"

#include <cstring>
#include <system_error>

Sf2Reader::FileSource::FileSource(const std::filesystem::path& path)
{
    // A folder or a device opens like a file but has no meaningful size; refuse both.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec))
        return;
    stream.open(path, std::ios::binary | std::ios::in);
    if (!stream.is_open())
        return;
    stream.seekg(0, std::ios::end);
    const std::streamoff end = stream.tellg();
    byteCount = end > 0 ? static_cast<uint64_t>(end) : 0;
}

bool Sf2Reader::FileSource::read(uint64_t offset, char* buffer, uint64_t length)
{
    if (offset > byteCount || byteCount - offset < length)
        return false;
    if (length == 0)
        return true;
    if (offset != lastEnd)
    {
        stream.clear();
        stream.seekg(static_cast<std::streamoff>(offset), std::ios::beg);
    }
    stream.read(buffer, static_cast<std::streamsize>(length));
    const bool ok = static_cast<uint64_t>(stream.gcount()) == length;
    lastEnd = ok ? offset + length : noPreviousRead;
    return ok;
}

bool Sf2Reader::MemorySource::read(uint64_t offset, char* buffer, uint64_t length)
{
    const bool ok = byteCount >= offset && byteCount - offset >= length;
    if (ok && length > 0)
        std::memcpy(buffer, data + offset, length);
    return ok;
}
