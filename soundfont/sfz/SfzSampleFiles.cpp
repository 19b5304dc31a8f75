#include "soundfont/sfz/SfzSampleFiles.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "soundfont/TextFunctions.h"
#include "soundfont/Utf8Path.h"

namespace
{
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

// Names of the folder's entries other than symbolic links, as UTF-8 in byte order; a
// folder that cannot be listed has none. Names that are not UTF-8 cannot be named by a
// sample text and are left out.
std::vector<std::string> listedNames(const std::string& folder)
{
    std::vector<std::string> names;
    const auto path = pathFromUtf8(folder);
    if (!path)
        return names;
    std::error_code error;
    std::filesystem::directory_iterator entry(*path, error);
    for (; !error && entry != std::filesystem::directory_iterator(); entry.increment(error))
    {
        std::error_code linkError;
        if (entry->is_symlink(linkError) || linkError)
            continue;
        std::string name = entry->path().filename().string();
        if (isValidUtf8(name))
            names.push_back(std::move(name));
    }
    std::sort(names.begin(), names.end());
    return names;
}
} // namespace

std::optional<std::string> resolveSampleFile(const std::string& folder, const std::string& text)
{
    std::string candidate = folder + "/" + text;
    if (entryExists(candidate))
        return candidate;
    auto found = findSampleFile(folder, splitText(text, "/", false));
    if (found.empty())
        return std::nullopt;
    return std::move(found.front());
}

std::vector<std::string> findSampleFile(const std::string& folder, std::vector<std::string> parts)
{
    if (parts.empty())
        return {folder};
    const std::string part = toLowerAscii(parts.front());
    parts.erase(parts.begin());
    std::vector<std::string> found;
    for (const std::string& name : listedNames(folder))
    {
        if (toLowerAscii(name) != part)
            continue;
        for (std::string& path : findSampleFile(folder + "/" + name, parts))
            found.push_back(std::move(path));
    }
    return found;
}

std::string makeSampleName(const std::string& name, int maximum, int number,
                           const std::string& suffix)
{
    const int room = maximum - utf16Length(suffix);
    if (room < 0)
        return truncateUtf8(name, maximum);
    if (number != 0)
    {
        const std::string digits = std::to_string(number);
        const int digitCount = static_cast<int>(digits.size());
        if (digitCount < 3 && room > digitCount)
            return truncateUtf8(name, room - digitCount - 1) + suffix + "-" + digits;
    }
    return truncateUtf8(name, room) + suffix;
}

bool containsIgnoringCase(const std::vector<std::string>& list, const std::string& text)
{
    const std::string lowered = toLowerAscii(text);
    return std::any_of(list.begin(), list.end(),
                       [&](const std::string& item) { return toLowerAscii(item) == lowered; });
}
