#include "soundfont/Utf8Path.h"

#include <exception>
#include <new>
#include <string>

#include "soundfont/Sf2Reader.h"

std::optional<std::filesystem::path> pathFromUtf8(std::string_view utf8)
{
    if (!isValidUtf8(utf8.data(), utf8.size()) || utf8.find('\0') != std::string_view::npos)
        return std::nullopt;
    try
    {
        return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
    }
    catch (const std::bad_alloc&)
    {
        throw;
    }
    catch (const std::exception&)
    {
        // A platform whose path encoding cannot hold the name: no such file.
        return std::nullopt;
    }
}
