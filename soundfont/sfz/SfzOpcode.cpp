/*
 * Parses one SFZ opcode name and value into an SfzOpcode. The name, with underscores removed, is
 * looked up in a table: its position gives the id, and its value kind decides how the text is
 * read. A value can be read as an integer, an integer plus one, a real, a truncated real, a note,
 * lowered text or a sample path. Note values go through an optional converter or through
 * noteNameToKey, which reads numbers and note names with an octave.
 */
#include "soundfont/sfz/SfzOpcode.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdint>
#include <unordered_map>

#include "soundfont/TextFunctions.h"

namespace
{
enum class ValueKind
{
    integer,
    integerPlusOne, // end, loop_end: stored one past the last frame named
    real,
    // Read as a real, then truncated toward zero into intValue: "-50.7" gives -50.
    truncatedReal,
    note,
    text,
    samplePath
};

struct OpcodeEntry
{
    std::string_view comparedName;
    ValueKind kind;
};

// Indexed by id - 1; names as they compare after lowering and removing underscores.
constexpr std::array<OpcodeEntry, SfzOpcodeId::count> opcodeTable{{
    {"sample", ValueKind::samplePath},
    {"key", ValueKind::note},
    {"lokey", ValueKind::note},
    {"hikey", ValueKind::note},
    {"lovel", ValueKind::integer},
    {"hivel", ValueKind::integer},
    {"lochan", ValueKind::integer},
    {"hichan", ValueKind::integer},
    {"pitchkeycenter", ValueKind::note},
    {"group", ValueKind::integer},
    {"offby", ValueKind::integer},
    {"tune", ValueKind::integer},
    {"transpose", ValueKind::integer},
    {"delay", ValueKind::real},
    {"offset", ValueKind::integer},
    {"end", ValueKind::integerPlusOne},
    {"loopstart", ValueKind::integer},
    {"loopend", ValueKind::integerPlusOne},
    {"loopmode", ValueKind::text},
    {"trigger", ValueKind::text},
    {"volume", ValueKind::real},
    {"pan", ValueKind::real},
    {"width", ValueKind::real},
    {"position", ValueKind::real},
    {"pitchkeytrack", ValueKind::integer},
    {"effect2", ValueKind::real},
    {"effect1", ValueKind::real},
    {"filtype", ValueKind::text},
    {"cutoff", ValueKind::real},
    {"resonance", ValueKind::real},
    {"filveltrack", ValueKind::integer},
    {"filkeytrack", ValueKind::integer},
    {"filkeycenter", ValueKind::note},
    {"ampveltrack", ValueKind::truncatedReal},
    {"ampvelcurve1", ValueKind::real},
    {"ampvelcurve127", ValueKind::real},
    {"ampegdelay", ValueKind::real},
    {"ampegattack", ValueKind::real},
    {"ampeghold", ValueKind::real},
    {"ampegdecay", ValueKind::real},
    {"ampegsustain", ValueKind::real},
    {"ampegrelease", ValueKind::real},
    {"ampegholdcc133", ValueKind::real},
    {"ampegdecaycc133", ValueKind::real},
    {"amplfodelay", ValueKind::real},
    {"amplfofreq", ValueKind::real},
    {"amplfodepth", ValueKind::real},
    {"pitchegdelay", ValueKind::real},
    {"pitchegattack", ValueKind::real},
    {"pitcheghold", ValueKind::real},
    {"pitchegdecay", ValueKind::real},
    {"pitchegsustain", ValueKind::real},
    {"pitchegrelease", ValueKind::real},
    {"pitchegholdcc133", ValueKind::real},
    {"pitchegdecaycc133", ValueKind::real},
    {"pitchegdepth", ValueKind::integer},
    {"pitchlfodelay", ValueKind::real},
    {"pitchlfofreq", ValueKind::real},
    {"pitchlfodepth", ValueKind::integer},
    {"filegdelay", ValueKind::real},
    {"filegattack", ValueKind::real},
    {"fileghold", ValueKind::real},
    {"filegdecay", ValueKind::real},
    {"filegsustain", ValueKind::real},
    {"filegrelease", ValueKind::real},
    {"filegdepth", ValueKind::integer},
    {"filegholdcc133", ValueKind::real},
    {"filegdecaycc133", ValueKind::real},
    {"fillfodelay", ValueKind::real},
    {"fillfofreq", ValueKind::real},
    {"fillfodepth", ValueKind::integer},
}};

// 0 for a name outside the table.
int findOpcodeId(const std::string& comparedName)
{
    // Built once on the first call. An id is the table position plus one, so position 0 ("sample")
    // gets id 1 and 0 stays free for unknown names.
    static const std::unordered_map<std::string_view, int> ids = [] {
        std::unordered_map<std::string_view, int> map;
        for (size_t i = 0; i < opcodeTable.size(); ++i)
            map.emplace(opcodeTable[i].comparedName, static_cast<int>(i) + 1);
        return map;
    }();
    const auto found = ids.find(comparedName);
    return found == ids.end() ? 0 : found->second;
}

// Values far outside the int range saturate instead of overflowing the conversion.
int truncateToInt(double value)
{
    // Clamping before the cast matters, because converting a double outside the int range is
    // undefined behaviour.
    return static_cast<int>(std::clamp(value, static_cast<double>(INT_MIN),
                                       static_cast<double>(INT_MAX)));
}

std::string samplePath(const std::string& value, const SfzParseOptions* options)
{
    // Backslashes become '/', one leading '/' is dropped and a set default path is put in front:
    // "\drums\kick.wav" with default "kits" becomes "kits/drums/kick.wav". Letter case is kept.
    std::string path = replaceAll(value, "\\", "/");
    if (!path.empty() && path[0] == '/')
        path.erase(0, 1);
    if (options && !options->defaultPath.empty())
        path = options->defaultPath + "/" + path;
    return path;
}

// Keys -1 to 127 pass unchanged; any other value becomes -1, so -1 is also the answer for
// out-of-range input.
int keyInRange(int64_t key) { return key >= -1 && key <= 127 ? static_cast<int>(key) : -1; }

// The key of the note name in octave 4; -1 for a name that is none.
int noteBaseValue(std::string_view name)
{
    // These are the bases for octave 4, so c4 is 60 and b4 is 71; a sharp and a flat naming the
    // same key share a value.
    static constexpr std::pair<std::string_view, int> names[] = {
        {"c", 60},  {"c#", 61}, {"db", 61}, {"d", 62},  {"d#", 63}, {"eb", 63},
        {"e", 64},  {"f", 65},  {"f#", 66}, {"gb", 66}, {"g", 67},  {"g#", 68},
        {"ab", 68}, {"hb", 68}, {"a", 69},  {"h", 69},  {"a#", 70}, {"h#", 70},
        {"bb", 70}, {"b", 71},
    };
    for (const auto& [noteName, base] : names)
        if (noteName == name)
            return base;
    return -1;
}
} // namespace

SfzOpcode parseSfzOpcode(const std::string& name, const std::string& value,
                         const SfzParseOptions* options)
{
    SfzOpcode opcode;
    const std::string comparedName = replaceAll(name, "_", "");
    opcode.id = findOpcodeId(comparedName);
    // Unknown names go to the handler, if one is set, in compared form with the raw value, and the
    // opcode returns with every field at its default.
    if (opcode.id == SfzOpcodeId::unknown)
    {
        if (options && options->unknownOpcodeHandler)
            options->unknownOpcodeHandler(comparedName, value);
        return opcode;
    }
    // The id is never 0 here, so id - 1 is a valid table index.
    const ValueKind kind = opcodeTable[static_cast<size_t>(opcode.id) - 1].kind;
    if (kind == ValueKind::samplePath)
    {
        // Sample paths skip lowering, so their letter case reaches the sample finder.
        opcode.text = samplePath(value, options);
        return opcode;
    }
    // All other values are lowered, so text values such as trigger or fil_type compare in lower
    // case.
    const std::string lowered = toLowerAscii(value);
    switch (kind)
    {
    case ValueKind::integer:
        opcode.intValue = parseInt(lowered);
        break;
    case ValueKind::integerPlusOne:
    {
        const int last = parseInt(lowered);
        // "loop_end=999" stores 1000; INT_MAX is kept as is because adding one would overflow.
        opcode.intValue = last == INT_MAX ? INT_MAX : last + 1;
        break;
    }
    case ValueKind::real:
        opcode.realValue = parseDouble(lowered);
        break;
    case ValueKind::truncatedReal:
        opcode.intValue = truncateToInt(parseDouble(lowered));
        break;
    case ValueKind::note:
        opcode.intValue = parseSfzNote(options, lowered);
        break;
    case ValueKind::text:
        opcode.text = lowered;
        break;
    // This kind has already returned above; the case keeps the switch covering every kind.
    case ValueKind::samplePath:
        break;
    }
    return opcode;
}

int parseSfzNote(const SfzParseOptions* options, const std::string& text)
{
    if (options && options->noteConverter)
        return options->noteConverter(text);
    return noteNameToKey(text);
}

int noteNameToKey(std::string_view text)
{
    // The decimal comma and the sharp and flat signs are rewritten first, so "60,5" is read as
    // 60.5 and rounded to 61.
    std::string copy = replaceAll(text, ",", ".");
    copy = replaceAll(copy, "\xE2\x99\xAF", "#"); // U+266F music sharp sign
    copy = replaceAll(copy, "\xE2\x99\xAD", "b"); // U+266D music flat sign
    // A blank after the '=' must not hide a note name (numbers trim themselves).
    copy = trimUtf8(toLowerAscii(copy));

    bool isNumber = false;
    const double number = parseDouble(copy, &isNumber);
    if (isNumber)
    {
        // Numbers round to the nearest key and must land in -1 to 127.
        const double key = std::round(number);
        return key >= -1.0 && key <= 127.0 ? static_cast<int>(key) : -1;
    }
    // A name needs at least a letter and an octave, so text shorter than two UTF-16 units fails.
    if (utf16Length(copy) < 2)
        return -1;

    const size_t dash = copy.find('-');
    // With a dash, the octave text starts at the dash and keeps its sign; without one, it is the
    // last character alone. "c-1" splits into "c" and "-1", "c#4" into "c#" and "4", and "c10"
    // into "c1" and "0", which names no note.
    const size_t split = dash != std::string::npos ? dash : copy.size() - 1;
    const std::string_view name = std::string_view(copy).substr(0, split);
    const std::string_view octavePart = std::string_view(copy).substr(split);

    const int base = noteBaseValue(name);
    if (base < 0)
        return -1;
    const int octave = parseInt(octavePart);
    // A parsed 0 counts only when the octave text is exactly "0", so "c-0" fails while "c0" gives
    // 12.
    if (octave == 0 && octavePart != "0")
        return -1;
    // Octave 4 maps to the base itself: c-1 is 60 - 12 - 48 = 0, and g9 is 67 + 108 - 48 = 127.
    return keyInRange(base + 12 * static_cast<int64_t>(octave) - 48);
}
