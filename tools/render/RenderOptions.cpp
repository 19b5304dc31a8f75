/*
 * Parses the render tool's command line into RenderOptions or an error text. Options may come
 * before, between or after the three positional paths, and a later option overrides an earlier
 * one.
 */
#include "tools/render/RenderOptions.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

const char* const renderUsage =
    "usage: orvanelle-render SOUNDFONT MIDIFILE OUT.wav [--rate 48000] [--polyphony N] [--gain DB]\n"
    "                        [--no-effects] [--block FRAMES]\n";

namespace
{
// from_chars takes no leading spaces and no plus sign, and the whole text must be consumed: 48000x
// and +48000 both fail, as does any value outside low to high.
bool parseWhole(const std::string& text, int low, int high, int& value)
{
    int parsed = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, parsed);
    if (ec != std::errc() || ptr != end || parsed < low || parsed > high)
        return false;
    value = parsed;
    return true;
}

bool parseReal(const std::string& text, double low, double high, double& value)
{
    if (text.empty())
        return false;
    char* end = nullptr;
    const double parsed = std::strtod(text.c_str(), &end);
    // isfinite rejects NaN, which would pass both range comparisons; strtod skips leading
    // whitespace, so a value such as " -6" is accepted.
    if (end != text.c_str() + text.size() || !std::isfinite(parsed) || parsed < low || parsed > high)
        return false;
    value = parsed;
    return true;
}
} // namespace

RenderOptionsResult parseRenderOptions(const std::vector<std::string>& arguments)
{
    RenderOptionsResult result;
    RenderOptions& options = result.options;
    std::vector<std::string> positional;
    for (size_t i = 0; i < arguments.size(); ++i)
    {
        const std::string& argument = arguments[i];
        if (argument == "--no-effects")
        {
            options.effects = false;
            continue;
        }
        const bool takesValue =
            argument == "--rate" || argument == "--polyphony" || argument == "--gain" || argument == "--block";
        if (!takesValue)
        {
            // A single dash, or a dash and a letter, is kept as a positional argument; only texts
            // that start with two dashes are treated as options.
            if (argument.size() > 1 && argument[0] == '-' && argument[1] == '-')
            {
                result.error = "unknown option " + argument;
                return result;
            }
            positional.push_back(argument);
            continue;
        }
        if (i + 1 == arguments.size())
        {
            result.error = argument + " needs a value";
            return result;
        }
        // The next argument is taken as the value even if it starts with dashes, so --rate --gain
        // reports an invalid value for --rate.
        const std::string& value = arguments[++i];
        bool valid = false;
        if (argument == "--rate")
            valid = parseWhole(value, 8000, 384000, options.rate);
        else if (argument == "--polyphony")
            valid = parseWhole(value, 1, 4096, options.polyphony);
        else if (argument == "--gain")
            valid = parseReal(value, -96.0, 48.0, options.gainDb);
        else
            valid = parseWhole(value, 1, 16384, options.blockFrames);
        if (!valid)
        {
            result.error = "invalid value for " + argument + ": " + value;
            return result;
        }
    }
    // Exactly three positional arguments are required, in the order soundfont, MIDI file, output.
    if (positional.size() != 3)
    {
        result.error = "expected SOUNDFONT MIDIFILE OUT.wav";
        return result;
    }
    options.soundfontPath = positional[0];
    options.midiPath = positional[1];
    options.outputPath = positional[2];
    return result;
}
