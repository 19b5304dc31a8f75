#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "soundfont/sfz/SfzGroup.h"
#include "soundfont/sfz/SfzImportOptions.h"
#include "soundfont/sfz/SfzOpcode.h"
#include "soundfont/sfz/SfzRegion.h"

enum class SfzHeaderKind
{
    none, // before the first header and after an unknown one: opcodes are ignored
    control,
    global,
    group,
    region
};

// Reads an SFZ file and the files it includes into groups and regions of parsed opcodes.
// Paths are UTF-8 texts with '/' separators. One importer serves one load on one thread.
class SfzImporter
{
public:
    enum ErrorKind : int
    {
        noError = 0,
        includeRecursion = 1, // also an include chain or tree beyond the limits below
        cannotOpen = 2,       // also a file, or the text it expands to, beyond the limits
    };

    // Far above real instruments; they keep a hostile file from exhausting the loader.
    static constexpr size_t maximumIncludeDepth = 64;
    static constexpr size_t maximumFilesRead = 65536;
    static constexpr size_t maximumTextBytes = size_t{64} << 20; // all files, and #define output
    static constexpr uint64_t maximumDefineWork = uint64_t{1} << 32; // bytes scanned by #defines

    // Starts an import: takes the options, forgets everything read before and reads the
    // file tree. False with errorKind and failedPath set when it fails.
    bool parse(const std::string& path, const SfzImportOptions& importOptions);

    bool parseFile(const std::string& path);
    std::string includeFile(const std::string& token) const;
    std::string applyDefines(const std::string& value);
    void startHeader(const std::string& name);
    void readOpcode(const std::string& name, const std::string& value);

    SfzImportOptions options;
    SfzParseOptions parseOptions;
    std::vector<SfzGroup> groups;
    SfzHeaderKind headerKind = SfzHeaderKind::none;
    SfzRegion globalLevel;
    std::vector<std::string> openFiles; // outermost first
    std::string sfzFolder;              // folder of the top-level file, no trailing '/'
    std::map<std::string, std::string> defines;
    int errorKind = noError;
    std::string failedPath;

private:
    bool parseLines(std::string_view contents);
    bool parseLine(std::string_view line);
    bool handleToken(const std::string& token);
    void define(const std::string& token);
    void failTooLarge();

    size_t filesRead = 0;
    size_t textBytes = 0;
    uint64_t defineWork = 0;
};

// The text before the last '/': "." without one, "/" when it is the first character.
std::string parentFolder(const std::string& path);
