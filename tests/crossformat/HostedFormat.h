#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <string>

namespace crossformat
{
// One instance of a built plug-in in one of its three formats, driven the way its host
// drives it: VST3 and LV2 through JUCE's hosting classes, CLAP through our own test host.
class HostedFormat
{
public:
    virtual ~HostedFormat() = default;

    // The plug-in's own state bytes, taken out of what the format's host saves.
    virtual juce::MemoryBlock saveState() = 0;
    // Hands the plug-in's own state bytes over through the format's host, then lets a block
    // and the message loop run, as a running host would.
    virtual void restoreState(const juce::MemoryBlock& state) = 0;
    // The peak over all outputs for a short note on channel 1 (with separate outputs on, the
    // channel's own pair carries it where the host connects that pair).
    virtual float notePeak() = 0;
};

// "VST3", "LV2" or "CLAP" from the plug-in preset's build; null with the reason in error.
std::unique_ptr<HostedFormat> openFormat(const std::string& format, std::string& error);

// The openers of the two kinds of host, which openFormat chooses between.
std::unique_ptr<HostedFormat> openJuceFormat(const juce::File& bundle, std::string& error);
std::unique_ptr<HostedFormat> openClapFormat(const std::string& library, std::string& error);
} // namespace crossformat
