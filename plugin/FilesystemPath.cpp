/*
 * Converts framework paths to standard library paths through their narrow string form, tests for
 * regular files with an error code instead of exceptions, and passes text through unchanged only
 * when it is valid UTF-8.
 */
#include "plugin/FilesystemPath.h"

#include <system_error>

#include "soundfont/TextFunctions.h"

std::filesystem::path toFilesystemPath(const juce::File& file)
{
    return toFilesystemPath(file.getFullPathName());
}

std::filesystem::path toFilesystemPath(const juce::String& path)
{
    // Constructed from the native narrow form: no conversion that could refuse a name.
    return std::filesystem::path(path.toStdString());
}

bool isRegularFile(const juce::String& path)
{
    if (path.isEmpty())
        return false;
    std::error_code failure;
    return std::filesystem::is_regular_file(toFilesystemPath(path), failure);
}

juce::String textFromUtf8(const std::string& text)
{
    if (isValidUtf8(text))
        return juce::String::fromUTF8(text.data(), static_cast<int>(text.size()));
    // Once the text fails validation every byte from 0x80 up is replaced, so a Latin-1 "café"
    // becomes "caf?".
    std::string ascii = text;
    for (char& c : ascii)
        if (static_cast<unsigned char>(c) >= 0x80)
            c = '?';
    return juce::String(ascii);
}
