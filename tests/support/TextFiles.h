#pragma once

#include <filesystem>
#include <string_view>

namespace testfiles
{
// Writes the bytes as given (no line-end translation), creating missing folders; returns
// the file's path.
std::filesystem::path writeTextFile(const std::filesystem::path& file, std::string_view text);
} // namespace testfiles
