/*
 * Rejects unusable path text, then leaves the read and its byte limit to RegularFile; contents is
 * emptied first, even when the path is rejected.
 */
#include "soundfont/sfz/RegularFileReader.h"

#include "soundfont/RegularFile.h"
#include "soundfont/TextFunctions.h"

bool readRegularFile(const std::string& path, size_t maximumBytes, std::string& contents)
{
    contents.clear();
    if (path.empty() || path.find('\0') != std::string::npos || !isValidUtf8(path))
        return false;
    return RegularFile(std::filesystem::path(path)).readAll(maximumBytes, contents);
}
