#pragma once

#include <functional>
#include <string>
#include <string_view>

// One parsed SFZ opcode. Only the field of the opcode's value kind is set; the others stay
// zero or empty. id 0 marks a name the importer does not know.
struct SfzOpcode
{
    int id = 0;
    int intValue = 0;      // integer, integer plus one, truncated real, note
    double realValue = 0.0; // real
    std::string text;      // text (lowered), sample path (as written)
};

// The ids, named after the usual SFZ opcode names.
namespace SfzOpcodeId
{
enum : int
{
    unknown = 0,
    sample,
    key,
    lokey,
    hikey,
    lovel,
    hivel,
    lochan,
    hichan,
    pitchKeycenter,
    group,
    offBy,
    tune,
    transpose,
    delay,
    offset,
    end,
    loopStart,
    loopEnd,
    loopMode,
    trigger,
    volume,
    pan,
    width,
    position,
    pitchKeytrack,
    effect2,
    effect1,
    filType,
    cutoff,
    resonance,
    filVeltrack,
    filKeytrack,
    filKeycenter,
    ampVeltrack,
    ampVelcurve1,
    ampVelcurve127,
    ampegDelay,
    ampegAttack,
    ampegHold,
    ampegDecay,
    ampegSustain,
    ampegRelease,
    ampegHoldcc133,
    ampegDecaycc133,
    amplfoDelay,
    amplfoFreq,
    amplfoDepth,
    pitchegDelay,
    pitchegAttack,
    pitchegHold,
    pitchegDecay,
    pitchegSustain,
    pitchegRelease,
    pitchegHoldcc133,
    pitchegDecaycc133,
    pitchegDepth,
    pitchlfoDelay,
    pitchlfoFreq,
    pitchlfoDepth,
    filegDelay,
    filegAttack,
    filegHold,
    filegDecay,
    filegSustain,
    filegRelease,
    filegDepth,
    filegHoldcc133,
    filegDecaycc133,
    fillfoDelay,
    fillfoFreq,
    fillfoDepth,
    count = fillfoDepth
};
}

// What the SFZ importer hands to every opcode it parses.
struct SfzParseOptions
{
    // Folder from <control> default_path: '/' separators, no leading or trailing '/'.
    std::string defaultPath;
    // Takes the lowered value text of a note opcode; replaces the built-in note reading.
    std::function<int(const std::string& value)> noteConverter;
    // Told of every name outside the table (lowered, underscores removed) and its raw value.
    std::function<void(const std::string& name, const std::string& value)> unknownOpcodeHandler;
};

// name must already be lowered; options may be null.
SfzOpcode parseSfzOpcode(const std::string& name, const std::string& value,
                         const SfzParseOptions* options);

// The options' note converter when set, else noteNameToKey.
int parseSfzNote(const SfzParseOptions* options, const std::string& text);

// A MIDI key 0 to 127 from a number (60, 60.5, 60,5) or a note name with octave (c4, c#4,
// db4, h4, c-1, with U+266F and U+266D as sharp and flat); -1 for anything else.
int noteNameToKey(std::string_view text);
