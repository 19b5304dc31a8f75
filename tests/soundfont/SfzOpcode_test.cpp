/*
 * Tests parseSfzOpcode, which turns an opcode name and its value text into an SfzOpcode with an id
 * and an int, real or text value, along with noteNameToKey and parseSfzNote. kindOf works out an
 * opcode's value kind purely from what parsing a few probe values stores. The table test uses it
 * to check that the 71 known names take ids 1 to 71 in order, each with its kind. Other tests
 * cover name matching, the unknown-opcode and note-converter hooks, how each kind reads and clamps
 * its values, sample paths with a default path, and note names.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "soundfont/sfz/SfzOpcode.h"

namespace
{
enum class Kind
{
    integer,
    integerPlusOne,
    real,
    truncatedReal,
    note,
    text,
    samplePath
};

// Tells an opcode's value kind from what it stores for a few probe values.
Kind kindOf(const std::string& name)
{
    // Without options there are no hooks and no default path. The probes run in order: kept as
    // "C4" means the case is kept (sample path), "c4" means lowercased text, and 60 means it was
    // read as a note.
    const SfzOpcode noteText = parseSfzOpcode(name, "C4", nullptr);
    if (noteText.text == "C4")
        return Kind::samplePath;
    if (noteText.text == "c4")
        return Kind::text;
    if (noteText.intValue == 60)
        return Kind::note;
    // Only the kinds that add one to a stored integer turn 7 into 8, which sets end and loop_end
    // apart from plain integers.
    if (parseSfzOpcode(name, "7", nullptr).intValue == 8)
        return Kind::integerPlusOne;
    const SfzOpcode fraction = parseSfzOpcode(name, "2.5", nullptr);
    if (fraction.realValue == 2.5)
        return Kind::real;
    // Integer kinds reject a fraction (tune=1.5 stores 0), so 2 from "2.5" can only come from a
    // real that is truncated.
    if (fraction.intValue == 2)
        return Kind::truncatedReal;
    // The fallback still checks that 7 reads back, so an opcode that stores nothing for every
    // probe fails rather than passing as an integer.
    EXPECT_EQ(parseSfzOpcode(name, "7", nullptr).intValue, 7) << name;
    return Kind::integer;
}
} // namespace

TEST(SfzOpcode, TableGivesIdAndKindOfEveryOpcode)
{
    using enum Kind;
    // The usual SFZ names, in id order from 1.
    const std::vector<std::pair<std::string, Kind>> table = {
        {"sample", samplePath},        {"key", note},
        {"lokey", note},               {"hikey", note},
        {"lovel", integer},            {"hivel", integer},
        {"lochan", integer},           {"hichan", integer},
        {"pitch_keycenter", note},     {"group", integer},
        {"off_by", integer},           {"tune", integer},
        {"transpose", integer},        {"delay", real},
        {"offset", integer},           {"end", integerPlusOne},
        {"loop_start", integer},       {"loop_end", integerPlusOne},
        {"loop_mode", text},           {"trigger", text},
        {"volume", real},              {"pan", real},
        {"width", real},               {"position", real},
        {"pitch_keytrack", integer},   {"effect2", real},
        {"effect1", real},             {"fil_type", text},
        {"cutoff", real},              {"resonance", real},
        {"fil_veltrack", integer},     {"fil_keytrack", integer},
        {"fil_keycenter", note},       {"amp_veltrack", truncatedReal},
        {"amp_velcurve_1", real},      {"amp_velcurve_127", real},
        {"ampeg_delay", real},         {"ampeg_attack", real},
        {"ampeg_hold", real},          {"ampeg_decay", real},
        {"ampeg_sustain", real},       {"ampeg_release", real},
        {"ampeg_holdcc133", real},     {"ampeg_decaycc133", real},
        {"amplfo_delay", real},        {"amplfo_freq", real},
        {"amplfo_depth", real},        {"pitcheg_delay", real},
        {"pitcheg_attack", real},      {"pitcheg_hold", real},
        {"pitcheg_decay", real},       {"pitcheg_sustain", real},
        {"pitcheg_release", real},     {"pitcheg_holdcc133", real},
        {"pitcheg_decaycc133", real},  {"pitcheg_depth", integer},
        {"pitchlfo_delay", real},      {"pitchlfo_freq", real},
        {"pitchlfo_depth", integer},   {"fileg_delay", real},
        {"fileg_attack", real},        {"fileg_hold", real},
        {"fileg_decay", real},         {"fileg_sustain", real},
        {"fileg_release", real},       {"fileg_depth", integer},
        {"fileg_holdcc133", real},     {"fileg_decaycc133", real},
        {"fillfo_delay", real},        {"fillfo_freq", real},
        {"fillfo_depth", integer},
    };
    // The count is pinned so that a name added to or dropped from the table shows up here; id 0 is
    // left for unknown names.
    ASSERT_EQ(table.size(), 71u);
    for (size_t i = 0; i < table.size(); ++i)
    {
        const auto& [name, kind] = table[i];
        // The id does not depend on the value, so "1" works as the probe for every kind.
        EXPECT_EQ(parseSfzOpcode(name, "1", nullptr).id, static_cast<int>(i) + 1) << name;
        EXPECT_EQ(kindOf(name), kind) << name;
    }
    EXPECT_EQ(SfzOpcodeId::loopMode, 19);
    EXPECT_EQ(SfzOpcodeId::fillfoDepth, 71);
}

TEST(SfzOpcode, NamesCompareWithoutUnderscoresAndMustBeLowered)
{
    // Underscores anywhere in the name are ignored, but the name must already be lowercase; a
    // hyphen, an extra letter, the empty name and "_" all give unknown.
    for (const char* name : {"loop_mode", "loopmode", "l_oop_mode", "_loop__mode_"})
        EXPECT_EQ(parseSfzOpcode(name, "no_loop", nullptr).id, SfzOpcodeId::loopMode) << name;
    for (const char* name : {"Loop_Mode", "loop-mode", "loop_modes", "", "_"})
        EXPECT_EQ(parseSfzOpcode(name, "no_loop", nullptr).id, SfzOpcodeId::unknown) << name;
}

TEST(SfzOpcode, UnknownNameReachesTheHandlerAndStoresNothing)
{
    std::vector<std::pair<std::string, std::string>> seen;
    SfzParseOptions options;
    // Only amp_velcurve_1 and amp_velcurve_127 are in the table, so _64 is unknown. The handler
    // gets the name without underscores and the value untouched, leading blank included.
    options.unknownOpcodeHandler = [&](const std::string& name, const std::string& value) {
        seen.emplace_back(name, value);
    };
    const SfzOpcode opcode = parseSfzOpcode("amp_velcurve_64", " Half", &options);
    // An unknown opcode keeps all fields at zero or empty.
    EXPECT_EQ(opcode.id, 0);
    EXPECT_EQ(opcode.intValue, 0);
    EXPECT_EQ(opcode.realValue, 0.0);
    EXPECT_EQ(opcode.text, "");
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].first, "ampvelcurve64");
    EXPECT_EQ(seen[0].second, " Half");
    // A known name does not call the handler.
    parseSfzOpcode("key", "60", &options);
    EXPECT_EQ(seen.size(), 1u);
}

TEST(SfzOpcode, ValuesOfEachKind)
{
    // For end, "99" stores 100, and "abc" stores 1 because a failed read gives 0 before one is
    // added. loop_end=-1 gives 0, and INT_MAX stays INT_MAX instead of wrapping. 4294967296 is out
    // of int range and stores 0.
    const struct
    {
        std::string name, value;
        int intValue;
        double realValue;
        std::string text;
    } cases[] = {
        {"end", "99", 100, 0, ""},
        {"end", "abc", 1, 0, ""},
        {"loop_end", "-1", 0, 0, ""},
        {"end", "2147483647", INT_MAX, 0, ""}, // saturates instead of overflowing
        {"loop_start", "4294967296", 0, 0, ""},
        {"amp_veltrack", "-45.9", -45, 0, ""},
        {"amp_veltrack", "1e300", INT_MAX, 0, ""},
        {"amp_veltrack", "-1e300", INT_MIN, 0, ""},
        {"tune", "-12", -12, 0, ""},
        {"tune", "1.5", 0, 0, ""},
        {"volume", " -6", 0, -6.0, ""},
        {"cutoff", "1,5", 0, 0.0, ""},
        {"loop_mode", "Loop_Continuous", 0, 0, "loop_continuous"},
        {"fil_type", " LPF_2P", 0, 0, " lpf_2p"},
        {"lokey", "C#4", 61, 0, ""},
    };
    // amp_veltrack truncates toward zero (-45.9 gives -45) and clamps ±1e300 to INT_MAX and
    // INT_MIN. A comma is no decimal point, so "1,5" stores nothing. Text values are lowercased
    // but keep a leading blank.
    for (const auto& c : cases)
    {
        const SfzOpcode opcode = parseSfzOpcode(c.name, c.value, nullptr);
        EXPECT_EQ(opcode.intValue, c.intValue) << c.name << "=" << c.value;
        EXPECT_DOUBLE_EQ(opcode.realValue, c.realValue) << c.name << "=" << c.value;
        EXPECT_EQ(opcode.text, c.text) << c.name << "=" << c.value;
    }
}

TEST(SfzOpcode, SamplePathKeepsCaseAndTakesTheDefaultPath)
{
    // Backslashes become slashes, case is kept, and a default path is joined with "/". One leading
    // slash is dropped, so "/abs.wav" gives "abs.wav" and "//x.wav" gives "/x.wav".
    const struct
    {
        std::string value, defaultPath, expected;
    } cases[] = {
        {"Sub\\Piano C4.WAV", "samples", "samples/Sub/Piano C4.WAV"},
        {"/abs.wav", "", "abs.wav"},
        {"//x.wav", "", "/x.wav"},
        {"/x.wav", "lib/a", "lib/a/x.wav"},
        {" x.wav", "", " x.wav"},
    };
    for (const auto& c : cases)
    {
        SfzParseOptions options;
        options.defaultPath = c.defaultPath;
        EXPECT_EQ(parseSfzOpcode("sample", c.value, &options).text, c.expected) << c.value;
    }
    EXPECT_EQ(parseSfzOpcode("sample", "a\\B.wav", nullptr).text, "a/B.wav");
}

TEST(SfzOpcode, NoteNamesAndNumbers)
{
    // Besides the ASCII # and b, the cases spell notes with these two multi-byte signs, in both
    // letter cases.
    const std::string sharp = "\xE2\x99\xAF", flat = "\xE2\x99\xAD";
    const struct
    {
        std::string text;
        int key;
    } cases[] = {
        {"60", 60},         {"60.5", 61},        {"60,4", 60},
        {"-0.5", -1},       {"127.4", 127},      {"128", -1},
        {"-1", -1},         {"-1.6", -1},        {"1e300", -1},
        {"c4", 60},         {"C4", 60},          {"db4", 61},
        {"c#4", 61},        {"c" + sharp + "4", 61}, {"C" + sharp + "4", 61},
        {"e" + flat + "4", 63}, {"c-1", 0},      {"c#-1", 1},
        {"b-1", 11},        {"c-2", -1},         {"g9", 127},
        {"g#9", -1},        {"a#3", 58},         {"bb3", 58},
        {"h4", 69},         {"hb4", 68},         {"h#4", 70},
        {"c10", -1},        {"x4", -1},          {"cb4", -1},
        {"e#4", -1},        {"b#4", -1},         {"c#", -1},
        {"c--1", -1},       {"c-", -1},          {"-4", -1},
        {"c-2147483648", -1}, {"c", -1},         {" c4", 60},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(noteNameToKey(c.text), c.key) << c.text;
        // The key opcode reads its value with the same note reading as noteNameToKey.
        EXPECT_EQ(parseSfzOpcode("key", c.text, nullptr).intValue, c.key) << c.text;
    }
}

TEST(SfzOpcode, NoteConverterReplacesNoteReading)
{
    std::vector<std::string> seen;
    SfzParseOptions options;
    // The converter sees the value already lowercased and is used only for note opcodes; lovel
    // keeps its integer reading.
    options.noteConverter = [&](const std::string& text) {
        seen.push_back(text);
        return 42;
    };
    EXPECT_EQ(parseSfzOpcode("pitch_keycenter", "C4", &options).intValue, 42);
    EXPECT_EQ(parseSfzOpcode("lovel", "5", &options).intValue, 5);
    EXPECT_EQ(seen, std::vector<std::string>{"c4"});
    // Without options, parseSfzNote falls back to the built-in reading: d4 is 62.
    EXPECT_EQ(parseSfzNote(nullptr, "d4"), 62);
}
