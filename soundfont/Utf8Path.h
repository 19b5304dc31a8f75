#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

// The path named by UTF-8 text, or none when the text is not well-formed UTF-8 (or
// holds a NUL, which no file name can). Importers treat none as a missing file.
std::optional<std::filesystem::path> pathFromUtf8(std::string_view utf8);
