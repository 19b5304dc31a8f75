#pragma once

#include <cstddef>
#include <optional>

// The bounds a saved state must keep before the framework parses it.
struct StateStreamLimits
{
    int maximumDepth = 32;          // trees and arrays, nested
    int maximumChildren = 1024;     // per tree
    int maximumProperties = 1024;   // per tree
    int maximumArrayItems = 1024;   // per array value
    int maximumElements = 65536;    // trees, properties and array items in all
};

// Walks a binary value-tree stream (the framework's own format) the way the framework
// reads it, without trusting it: every length is checked against the bytes that remain,
// counts against the limits, strings for a terminator and well-formed UTF-8, names for
// being non-empty. Gives the length of the one tree the bytes begin with, or none when
// the framework would read past the end, read garbage, recurse or allocate without bound.
// Plain C++, so that it can be fuzzed on its own.
std::optional<size_t> checkStateStream(const void* data, size_t size,
                                       const StateStreamLimits& limits = StateStreamLimits());
