/*
 * Locates the sample files an SFZ text names and caches every answer for the finder's life.
 * resolve tries the exact join of folder and text first, then the letter-case-blind walk of find.
 * That walk descends one component at a time through the sorted listings of listedNames. info
 * reads a file's details once per path, failures included, and makeSampleName builds
 * length-limited names with an optional number.
 */
#include "soundfont/sfz/SfzSampleFiles.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "soundfont/SoundFile.h"
#include "soundfont/TextFunctions.h"
#include "soundfont/Utf8Path.h"

namespace
{
// A failed UTF-8 conversion or a status error counts as missing. Any other type, a folder
// included, counts as present.
bool entryExists(const std::string& utf8Path)
{
    const auto path = pathFromUtf8(utf8Path);
    if (!path)
        return false;
    std::error_code error;
    const auto type = std::filesystem::status(*path, error).type();
    return type != std::filesystem::file_type::not_found
        && type != std::filesystem::file_type::none;
}
} // namespace

SfzSampleFinder::SfzSampleFinder(std::string folder) : sfzFolder(std::move(folder)) {}

const std::optional<std::string>& SfzSampleFinder::resolve(const std::string& text)
{
    // Each text is looked up once, and a miss is cached as an empty optional. The returned
    // reference stays valid because map entries do not move on later insertions.
    const auto known = resolved.find(text);
    if (known != resolved.end())
        return known->second;
    std::optional<std::string> path;
    // Directory listings never hold "." or "..", so texts with such components resolve only
    // through this exact join. The walk's front is the match that comes first in byte order at
    // each level.
    if (std::string candidate = sfzFolder + "/" + text; entryExists(candidate))
        path = std::move(candidate);
    else if (auto found = find(sfzFolder, splitText(text, "/", false)); !found.empty())
        path = std::move(found.front());
    return resolved.emplace(text, std::move(path)).first->second;
}

std::vector<std::string> SfzSampleFinder::find(const std::string& base, std::vector<std::string> parts)
{
    // parts is a copy, so erasing its front leaves the caller's list intact. Deeper calls only
    // receive bases taken from listings.
    if (parts.empty())
        return {base};
    const std::string part = toLowerAscii(parts.front());
    parts.erase(parts.begin());
    std::vector<std::string> found;
    // Several names can match one part, such as "Piano" and "piano" on a case-sensitive file
    // system. Each is walked in byte order, so "Piano" comes first.
    for (const std::string& name : listedNames(base))
    {
        if (toLowerAscii(name) != part)
            continue;
        for (std::string& path : find(base + "/" + name, parts))
            found.push_back(std::move(path));
    }
    return found;
}

// Names of the folder's entries other than symbolic links, in byte order; a folder that
// cannot be listed has none. Names that are not UTF-8 cannot be named by a sample text.
const std::vector<std::string>& SfzSampleFinder::listedNames(const std::string& base)
{
    const auto known = listings.find(base);
    if (known != listings.end())
        return known->second;
    std::vector<std::string> names;
    if (const auto path = pathFromUtf8(base))
    {
        std::error_code error;
        std::filesystem::directory_iterator entry(*path, error);
        // An error while listing ends the loop and keeps the names read so far.
        for (; !error && entry != std::filesystem::directory_iterator(); entry.increment(error))
        {
            std::error_code linkError;
            // An entry whose link status cannot be read is skipped like a link.
            if (entry->is_symlink(linkError) || linkError)
                continue;
            std::string name = entry->path().filename().string();
            if (isValidUtf8(name))
                names.push_back(std::move(name));
        }
        std::sort(names.begin(), names.end());
    }
    return listings.emplace(base, std::move(names)).first->second;
}

const std::optional<SampleFileInfo>& SfzSampleFinder::info(const std::string& path)
{
    const auto known = infos.find(path);
    if (known != infos.end())
        return known->second;
    // Starts filled so that readSampleFileInfo has an object to write into. A failed read resets
    // it, and that failure is cached.
    std::optional<SampleFileInfo> details{SampleFileInfo{}};
    if (!readSampleFileInfo(path, *details))
        details.reset();
    return infos.emplace(path, std::move(details)).first->second;
}

std::vector<std::string> findSampleFile(const std::string& folder, std::vector<std::string> parts)
{
    // A fresh finder, so no listing or lookup is shared between calls.
    return SfzSampleFinder(folder).find(folder, std::move(parts));
}

std::string makeSampleName(const std::string& name, int maximum, int number,
                           const std::string& suffix)
{
    const int room = maximum - utf16Length(suffix);
    // A suffix longer than maximum is dropped along with the number.
    if (room < 0)
        return truncateUtf8(name, maximum);
    if (number != 0)
    {
        const std::string digits = std::to_string(number);
        const int digitCount = static_cast<int>(digits.size());
        // Example: maximum 20, suffix "L", number 3. room is 19, so the name is cut to 17 units
        // and "L-3" follows, 20 in all. From 100 up, the number is left out.
        if (digitCount < 3 && room > digitCount)
            return truncateUtf8(name, room - digitCount - 1) + suffix + "-" + digits;
    }
    return truncateUtf8(name, room) + suffix;
}
