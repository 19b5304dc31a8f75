/*
 * Maps a format name to its opener: the VST3 and LV2 bundles go to openJuceFormat, the CLAP
 * library to openClapFormat, and any other name gives null with the name in error.
 */
#include "tests/crossformat/HostedFormat.h"

namespace crossformat
{
std::unique_ptr<HostedFormat> openFormat(const std::string& format, std::string& error)
{
    if (format == "VST3")
        return openJuceFormat(juce::File(ORVANELLE_VST3_BUNDLE), error);
    if (format == "LV2")
        return openJuceFormat(juce::File(ORVANELLE_LV2_BUNDLE), error);
    if (format == "CLAP")
        return openClapFormat(ORVANELLE_CLAP_PATH, error);
    error = "no such format: " + format;
    return nullptr;
}
} // namespace crossformat
