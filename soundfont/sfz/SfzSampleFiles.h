#pragma once

#include <optional>
#include <string>
#include <vector>

// Finding the sample files an SFZ region names and naming the samples made from them.
// Paths are UTF-8 texts with '/' separators; file system errors count as missing files.

// The path of the sample text below folder: folder + "/" + text when that exists (any kind
// of entry), else the first match of the letter-case-blind walk; none when neither finds
// one or the path is not valid UTF-8.
std::optional<std::string> resolveSampleFile(const std::string& folder, const std::string& text);

// Every existing path below folder whose components equal parts apart from ASCII letter
// case, entries of each folder in byte order. Symbolic links are not followed.
std::vector<std::string> findSampleFile(const std::string& folder, std::vector<std::string> parts);

// name, suffix and, unless number is 0 or does not fit, "-" and number, within maximum
// UTF-16 code units; name is cut at a character boundary to make room.
std::string makeSampleName(const std::string& name, int maximum, int number,
                           const std::string& suffix);

// Whether the list holds text with ASCII letter case ignored.
bool containsIgnoringCase(const std::vector<std::string>& list, const std::string& text);
