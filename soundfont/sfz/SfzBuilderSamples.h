#pragma once

#include <cstddef>
#include <map>
#include <set>
#include <string>
#include <vector>

class ISoundfontBuilder;

// The samples of one import builder by file path, and the names they take. Builder samples
// are only ever appended, so each one is read once, when catchUp first sees it.
class SfzBuilderSamples
{
public:
    // Reads the samples added to the builder since the last call.
    void catchUp(ISoundfontBuilder& builder);
    // The samples made from the file at path, in the order added; empty when none.
    const std::vector<int>& madeFrom(const std::string& path) const;
    // Whether a sample already has the name, ASCII letter case ignored.
    bool isNameTaken(const std::string& name) const;

private:
    size_t known = 0;
    std::map<std::string, std::vector<int>> byPath;
    std::set<std::string> loweredNames;
};
