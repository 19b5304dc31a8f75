#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "soundfont/SampleFileInfo.h"
#include "soundfont/sfz/SfzBuilderSamples.h"

// Finds the sample files an SFZ instrument names below its folder, and reads their details.
// Paths are UTF-8 texts with '/' separators; file system errors count as missing files.
// Answers are kept for the finder's life (one import, one builder), so a library naming its
// samples in another letter case, or one file in many regions, costs one walk and one open
// per file.
class SfzSampleFinder
{
public:
    explicit SfzSampleFinder(std::string folder);

    // folder + "/" + text when that exists (any kind of entry), else the first match of the
    // letter-case-blind walk; none when neither finds one or the path is not valid UTF-8.
    const std::optional<std::string>& resolve(const std::string& text);

    // Every existing path below base whose components equal parts apart from ASCII letter
    // case, the entries of each folder in byte order. Symbolic links are not followed.
    std::vector<std::string> find(const std::string& base, std::vector<std::string> parts);

    // The details of the sample file at a resolved path; none when it does not open.
    const std::optional<SampleFileInfo>& info(const std::string& path);

    const std::string& folder() const { return sfzFolder; }
    // The samples the import has added to its builder so far.
    SfzBuilderSamples& builderSamples() { return samples; }

private:
    const std::vector<std::string>& listedNames(const std::string& base);

    std::string sfzFolder;
    std::map<std::string, std::optional<std::string>> resolved;
    std::map<std::string, std::vector<std::string>> listings;
    std::map<std::string, std::optional<SampleFileInfo>> infos;
    SfzBuilderSamples samples;
};

// The walk of SfzSampleFinder::find from a fresh finder.
std::vector<std::string> findSampleFile(const std::string& folder, std::vector<std::string> parts);

// name, suffix and, unless number is 0 or does not fit, "-" and number, within maximum
// UTF-16 code units; name is cut at a character boundary to make room.
std::string makeSampleName(const std::string& name, int maximum, int number,
                           const std::string& suffix);
