#include "soundfont/RegularFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <limits>

RegularFile::RegularFile(const std::filesystem::path& path)
{
    struct stat status{};
    if (path.empty() || ::stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode))
        return;
    // O_NONBLOCK only matters for what is not a regular file: such a thing, put in place
    // after the look above, opens without waiting and is refused below.
    const int opened = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (opened < 0)
        return;
    if (::fstat(opened, &status) != 0 || !S_ISREG(status.st_mode) || status.st_size < 0)
    {
        ::close(opened);
        return;
    }
    descriptor = opened;
    byteCount = static_cast<uint64_t>(status.st_size);
}

RegularFile::~RegularFile()
{
    if (descriptor >= 0)
        ::close(descriptor);
}

bool RegularFile::readAt(uint64_t offset, char* buffer, uint64_t length) const
{
    constexpr auto largestOffset = static_cast<uint64_t>(std::numeric_limits<off_t>::max());
    if (descriptor < 0 || offset > largestOffset || length > largestOffset - offset)
        return false;
    while (length > 0)
    {
        const size_t chunk = static_cast<size_t>(std::min<uint64_t>(length, size_t{1} << 30));
        const ssize_t count = ::pread(descriptor, buffer, chunk, static_cast<off_t>(offset));
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            return false; // a read error, or the file is shorter than it was
        buffer += count;
        offset += static_cast<uint64_t>(count);
        length -= static_cast<uint64_t>(count);
    }
    return true;
}

bool RegularFile::readAll(size_t maximumBytes, std::string& contents) const
{
    contents.clear();
    if (descriptor < 0 || byteCount > maximumBytes)
        return false;
    contents.reserve(static_cast<size_t>(byteCount));
    char buffer[65536];
    for (off_t offset = 0;;)
    {
        const ssize_t count = ::pread(descriptor, buffer, sizeof buffer, offset);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            return false;
        if (count == 0)
            return true;
        // The file may grow while it is read.
        if (static_cast<size_t>(count) > maximumBytes - contents.size())
            return false;
        contents.append(buffer, static_cast<size_t>(count));
        offset += count;
    }
}
