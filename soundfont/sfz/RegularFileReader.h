#pragma once

#include <cstddef>
#include <string>

// Reads a whole regular file named by its UTF-8 path. Fails, without blocking, for an
// empty path, a path that is not well-formed UTF-8 or holds a NUL byte, anything but a
// regular file (folders, FIFOs, devices), a read error, and a file above maximumBytes.
bool readRegularFile(const std::string& path, size_t maximumBytes, std::string& contents);
