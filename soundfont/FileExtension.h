#pragma once

#include <filesystem>
#include <string>

// The path's extension (the last dot of the file name and what follows; empty for a name
// without one or whose only dot leads it) with the letters A to Z lowered and every other
// byte kept. Never throws, whatever bytes the name holds.
std::string lowerCaseExtension(const std::filesystem::path& path);
