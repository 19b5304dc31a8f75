#include "soundfont/sfz/RegularFileReader.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "soundfont/TextFunctions.h"

namespace
{
class FileDescriptor
{
public:
    explicit FileDescriptor(int descriptor) : descriptor(descriptor) {}
    ~FileDescriptor()
    {
        if (descriptor >= 0)
            ::close(descriptor);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    const int descriptor;
};
} // namespace

bool readRegularFile(const std::string& path, size_t maximumBytes, std::string& contents)
{
    contents.clear();
    if (path.empty() || path.find('\0') != std::string::npos || !isValidUtf8(path))
        return false;

    // Looking before opening keeps devices from seeing an open at all; the non-blocking
    // open and the second look catch a file swapped in between (a FIFO would block).
    struct stat status{};
    if (::stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode))
        return false;
    const FileDescriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (file.descriptor < 0 || ::fstat(file.descriptor, &status) != 0 || !S_ISREG(status.st_mode)
        || static_cast<unsigned long long>(status.st_size) > maximumBytes)
        return false;

    contents.reserve(static_cast<size_t>(status.st_size));
    char buffer[65536];
    for (;;)
    {
        const ssize_t count = ::read(file.descriptor, buffer, sizeof buffer);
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
    }
}
