#pragma once

#include <juce_core/juce_core.h>

#include <filesystem>
#include <string>

// The file's full path as the standard library names it (UTF-8 bytes on Linux). Never
// throws but for memory.
std::filesystem::path toFilesystemPath(const juce::File& file);
std::filesystem::path toFilesystemPath(const juce::String& path);

// Whether the path names a regular file (after links). Only looks, never opens, so a
// FIFO or a device named in a host project can never block the caller.
bool isRegularFile(const juce::String& path);

// UTF-8 text as a framework string; a byte that is not part of a well-formed sequence
// becomes '?', so a file name in an error text cannot make the framework misread it.
juce::String textFromUtf8(const std::string& text);
