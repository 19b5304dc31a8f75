/*
 * Tests for reading DLS files, built byte by byte with the dls and riff writers. ReadDls wraps
 * those bytes in a memory source, points a DlsImporter at it and runs readTopLevel, after which
 * the tests check the importer's info texts, pool table, instruments and waves. Other tests call
 * the chunk parsers parseWsmp, parseConnectionBlocks and evaluateDlsCondition directly on chunk
 * bodies, with the 8-byte chunk header cut off by substr(8).
 */
#include <gtest/gtest.h>

#include "soundfont/dls/DlsChunkParsers.h"
#include "soundfont/dls/DlsImporter.h"
#include "tests/support/DlsWriter.h"

namespace
{
using dls::Block;
using riff::chunk;
using riff::chunkDeclaring;
using riff::list;

// Runs the reading half over bytes held by the fixture.
struct ReadDls
{
    // Declared before memory because members are built in declaration order, and memory is built
    // over this string's buffer.
    std::string bytes;
    Sf2Reader::MemorySource memory;
    DlsImporter importer;
    bool isDls;

    // The importer needs its source set before readTopLevel runs, and isDls records what that walk
    // returned.
    explicit ReadDls(std::string fileBytes) : bytes(std::move(fileBytes)), memory(bytes.data(), bytes.size())
    {
        importer.source = &memory;
        isDls = importer.readTopLevel();
    }
};

std::string oneRegion(const std::string& regionChunks)
{
    return dls::lins({dls::instrument(dls::insh(0, 0) + list("lrgn", dls::region(regionChunks)))});
}

// The four bytes riff::put32 writes for a value, as a string that can be joined with other bytes
// to build chunk bodies by hand.
std::string put32(uint32_t value)
{
    std::string bytes;
    riff::put32(bytes, value);
    return bytes;
}

// Only the "RIFF" id with form type "DLS " is accepted. The last two cases show that a 12-byte
// file holding just the header and form type is enough.
TEST(DlsReader, OnlyRiffDlsFormsAreDls)
{
    const std::string inam = dls::info({{"INAM", "x"}});
    EXPECT_TRUE(ReadDls(dls::file(inam)).isDls);
    EXPECT_FALSE(ReadDls(riff::riff("WAVE", inam)).isDls);
    EXPECT_FALSE(ReadDls(chunk("RIFX", "DLS " + inam)).isDls);
    // The form type is cut to three bytes, so it cannot match "DLS ".
    EXPECT_FALSE(ReadDls(std::string("RIFF\4\0\0\0DLS", 11)).isDls);
    EXPECT_TRUE(ReadDls(std::string("RIFF\4\0\0\0DLS ", 12)).isDls);
}

TEST(DlsReader, TopLevelWalkStopsWhereTheStructureEnds)
{
    const std::string name = dls::info({{"INAM", "Named"}});
    // A RIFF size far beyond the file (0xFFFFFFF8 + 8 wraps to 0 in 32 bits).
    ReadDls oversized(chunkDeclaring("RIFF", 0xFFFFFFF8, "DLS " + name));
    // The walk is bounded by the file's real end rather than the declared size, so the INFO list
    // is still found.
    EXPECT_EQ(oversized.importer.info["INAM"], "Named");
    // A RIFF size that ends before the INFO list hides it.
    EXPECT_TRUE(ReadDls(chunkDeclaring("RIFF", 4, "DLS " + name)).importer.info.empty());
    // A LIST too small for its type ends the walk.
    EXPECT_TRUE(ReadDls(dls::file(chunkDeclaring("LIST", 2, "ab") + name)).importer.info.empty());
    // An odd-sized chunk is followed by its pad byte.
    EXPECT_EQ(ReadDls(dls::file(chunk("odd ", "abc") + name)).importer.info["INAM"], "Named");
    // A file cut in the middle of a chunk header.
    const std::string whole = dls::file(name + name);
    // The cut keeps the 12-byte RIFF header, the first INFO list and 5 bytes of the second list's
    // header, which is too few for a chunk header. The walk keeps the first list and stops there.
    EXPECT_EQ(ReadDls(whole.substr(0, whole.size() - name.size() + 5)).importer.info["INAM"], "Named");
}

TEST(DlsReader, ChildRunningPastItsParentIsCut)
{
    // The INAM child claims 100 bytes, but its list ends after 6; the ICOP after the list
    // is still found at top level.
    ReadDls read(dls::file(list("INFO", chunkDeclaring("INAM", 100, "Shorty")) + dls::info({{"ICOP", "c"}})));
    // The text is cut to the 6 bytes "Shorty" that fit inside the list.
    EXPECT_EQ(read.importer.info["INAM"], "Shorty");
    EXPECT_EQ(read.importer.info["ICOP"], "c");
}

// Text stops at the first NUL and spaces are trimmed from both ends. The lone byte 0xE9 is not
// valid UTF-8 and comes out as C3 A9, while valid UTF-8 is kept as it is. A repeated key keeps the
// later value.
TEST(DlsReader, InfoTextsAreCutTrimmedAndMadeUtf8)
{
    ReadDls read(dls::file(list("INFO", chunk("INAM", std::string("Flute\0abc", 9)) + chunk("ICOP", "\x45\xE9")
                                            + chunk("IENG", "  two  ") + chunk("ICMT", "\xC3\xA9t\xC3\xA9")
                                            + chunk("ISFT", "old") + chunk("ISFT", "new"))));
    const auto& info = read.importer.info;
    EXPECT_EQ(info.at("INAM"), "Flute");
    EXPECT_EQ(info.at("ICOP"), "E\xC3\xA9");
    EXPECT_EQ(info.at("IENG"), "two");
    EXPECT_EQ(info.at("ICMT"), "\xC3\xA9t\xC3\xA9");
    EXPECT_EQ(info.at("ISFT"), "new");
}

// A "ptbl" body holds a header size, then a cue count, then the cues. Cues are read only while a
// whole 4-byte cue still fits after the header.
TEST(DlsReader, PoolTableReadsOnlyCuesInsideTheChunk)
{
    struct Case
    {
        const char* what;
        std::string chunk;
        std::vector<uint32_t> cues;
    };
    // In "count 5, room for 3" the header claims five cues, but the chunk holds only three, so
    // only 1, 2 and 3 are read.
    const Case cases[] = {
        {"all cues", dls::ptbl({0, 40, 80}), {0, 40, 80}},
        {"count 5, room for 3", chunk("ptbl", put32(8) + put32(5) + put32(1) + put32(2) + put32(3)), {1, 2, 3}},
        {"larger header", dls::ptbl({7}, 12), {7}},
        {"shorter than 8 bytes", chunk("ptbl", put32(8)), {}},
        // 0xFFFFFFFC + 4 wraps to 0 in 32 bits.
        {"huge header size", chunk("ptbl", put32(0xFFFFFFFC) + put32(2) + put32(1) + put32(2)), {}},
    };
    // Each case is written as the only chunk of a DLS file, and the table is read through the
    // top-level walk.
    for (const Case& c : cases)
        EXPECT_EQ(ReadDls(dls::file(c.chunk)).importer.poolTable, c.cues) << c.what;
}

TEST(DlsReader, WaveSampleFields)
{
    // The attenuation is passed through unchanged as a signed 32-bit value, here -196608.
    const DlsWaveSample full = parseWsmp(std::string(dls::wsmp(62, -7, -65536 * 3, {{1, 100, 50}})).substr(8));
    EXPECT_TRUE(full.present);
    EXPECT_EQ(full.unityNote, 62);
    EXPECT_EQ(full.fineTune, -7);
    EXPECT_EQ(full.attenuation, -65536 * 3);
    EXPECT_TRUE(full.hasLoop);
    EXPECT_EQ(full.loopType, 1u);
    EXPECT_EQ(full.loopStart, 100u);
    EXPECT_EQ(full.loopLength, 50u);

    // A loop found after a header larger than 20 bytes.
    const DlsWaveSample wide = parseWsmp(dls::wsmp(60, 0, 0, {{0, 9, 8}}, 24).substr(8));
    EXPECT_EQ(wide.loopStart, 9u);
    EXPECT_EQ(wide.loopLength, 8u);

    EXPECT_FALSE(parseWsmp(dls::wsmp(60, 0, 0, {{0, 100, 0}}).substr(8)).hasLoop); // 36 bytes, length 0

    // A header size that would wrap 32-bit arithmetic back into the chunk's first bytes.
    std::string huge = dls::wsmp(60, 0, 65536, {{0, 1, 2}}).substr(8);
    huge.replace(0, 4, put32(0xFFFFFFFC));
    EXPECT_FALSE(parseWsmp(huge).hasLoop);

    // Short chunks: missing fields are 0, not their unfilled defaults.
    const DlsWaveSample shortChunk = parseWsmp(dls::wsmp(61).substr(8, 6));
    EXPECT_EQ(shortChunk.unityNote, 61);
    EXPECT_EQ(shortChunk.fineTune, 0);
    EXPECT_FALSE(shortChunk.hasLoop);
    // Empty input gives a unity note of 0.
    EXPECT_EQ(parseWsmp("").unityNote, 0);
}

// The same two blocks are parsed as "art1" and as "art2". For "art1", source 0x0006 becomes
// 0x4006, 0x008A becomes 0x408A and transform 0x0031 becomes 0x0001. For "art2" they are kept as
// written.
TEST(DlsReader, ConnectionBlocks)
{
    const std::vector<Block> blocks = {{0x0006, 0, 0x0003, 0x0031, 12700 << 16}, {0x008A, 0, 0x0004, 0x0001, 5}};
    DlsConnectionList art1, art2;
    parseConnectionBlocks(dls::art("art1", blocks).substr(8), true, art1);
    parseConnectionBlocks(dls::art("art2", blocks).substr(8), false, art2);
    ASSERT_EQ(art1.size(), 2u);
    EXPECT_EQ(art1[0], (DlsConnection{0x4006, 0, 0x0003, 0x0001, 12700 << 16}));
    EXPECT_EQ(art1[1].source, 0x408A);
    ASSERT_EQ(art2.size(), 2u);
    EXPECT_EQ(art2[0], (DlsConnection{0x0006, 0, 0x0003, 0x0031, 12700 << 16}));

    struct Case
    {
        const char* what;
        std::string bytes;
        size_t count;
    };
    // One 12-byte connection block filled with 0x01 bytes, used to build bodies by hand.
    const std::string block(12, '\1');
    // The header size says where blocks start. A size below 8 is read as 8. The count is limited
    // to the whole blocks present, so 1000 gives 2 and a trailing half block is ignored. A huge
    // header size or a body under 8 bytes gives no blocks.
    const Case cases[] = {
        {"header 16", dls::art("art2", {{}, {}}, 16).substr(8), 2},
        {"header below 8 counts as 8", put32(4) + put32(1) + block, 1},
        {"count larger than the chunk", put32(8) + put32(1000) + block + block, 2},
        {"half a block", put32(8) + put32(2) + block + block.substr(6), 1},
        {"huge header size", put32(0xFFFFFFFC) + put32(1) + block, 0},
        {"fewer than 8 bytes", put32(8), 0},
    };
    for (const Case& c : cases)
    {
        DlsConnectionList list;
        parseConnectionBlocks(c.bytes, false, list);
        EXPECT_EQ(list.size(), c.count) << c.what;
    }
}

// A condition program is run as a stack machine, and it holds when the value it leaves is nonzero.
// An empty or one-byte program holds. As the cases show, an unknown opcode or an opcode with too
// few values on the stack also makes it hold. SUBTRACT takes the top value minus the one below it:
// 2 - 1 = 1 holds, and 2 - 2 = 0 does not.
TEST(DlsReader, Conditions)
{
    using dls::constant;
    using dls::opcode;
    using dls::query;
    struct Case
    {
        const char* what;
        std::string program;
        bool holds;
    };
    const Case cases[] = {
        {"empty", "", true},
        {"one byte", "\x10", true},
        {"CONST 0", constant(0), false},
        {"CONST 1, CONST 2, SUBTRACT is 2 - 1", constant(1) + constant(2) + opcode(0x0005), true},
        {"CONST 2, CONST 2, SUBTRACT", constant(2) + constant(2) + opcode(0x0005), false},
        {"QUERY supports DLS 2", query(0x0011, 0xF14599E5), true},
        {"QUERY GM in hardware", query(0x0011, 0x178F2F24), false},
        {"QUERY GM in hardware, NOT", query(0x0011, 0x178F2F24) + opcode(0x000F), true},
        {"QUERY unknown", query(0x0011, 0x12345678), false},
        {"QUERYSUPPORTED known", query(0x0012, 0x178F2F24), true},
        {"QUERYSUPPORTED unknown", query(0x0012, 0x12345678), false},
        {"rate 44100 EQ", query(0x0011, 0x2A91F713) + constant(44100) + opcode(0x000E), true},
        {"rate LT 48000", constant(48000) + query(0x0011, 0x2A91F713) + opcode(0x000A), true},
        {"DIVIDE by 0 is 0", constant(0) + constant(8) + opcode(0x0007), false},
        {"unknown opcode 0x0013", constant(0) + opcode(0x0013), true},
        {"AND with one value", constant(0) + opcode(0x0001), true},
        {"NOT on empty stack", opcode(0x000F), true},
        {"last CONST cut to 2 bytes pushes 0", constant(1) + opcode(0x0010) + "\1\0", false},
        {"LOGICAL_OR", constant(0) + constant(5) + opcode(0x0009), true},
        {"LOGICAL_AND", constant(0) + constant(5) + opcode(0x0008), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(evaluateDlsCondition(c.program), c.holds) << c.what;
}

// A region is kept only if it has a "wlnk" chunk, and "rgn2" lists count as regions too. Short
// "rgnh" and "wlnk" chunks fill only the fields they hold. A region with no "rgnh" keeps the full
// key range.
TEST(DlsReader, RegionFieldsAndWaveLinks)
{
    const std::string instrument = dls::instrument(
        dls::insh(0x0100, 0x85) + dls::info({{"INAM", "Piano"}})
        + list("lrgn", dls::region(dls::rgnh(10, 20, 30, 40, 5) + dls::wsmp(64) + dls::wlnk(3, 2, 7, 2))
                           + dls::region(dls::rgnh(1, 2) + dls::wsmp(60)) // no "wlnk": dropped
                           + dls::region(chunk("rgnh", std::string("\1\0\2\0\3\0", 6))
                                         + chunk("wlnk", std::string(4, '\0') + put32(2)))
                           + dls::region(chunk("wlnk", std::string(6, '\0')))
                           + list("rgn2", dls::wlnk(1))));
    ReadDls read(dls::file(dls::lins({instrument})));
    ASSERT_EQ(read.importer.instruments.size(), 1u);
    const DlsInstrument& piano = read.importer.instruments[0];
    EXPECT_EQ(piano.name, "Piano");
    EXPECT_EQ(piano.bank, 0x0100u);
    EXPECT_EQ(piano.program, 0x85u);
    ASSERT_EQ(piano.regions.size(), 4u);

    // wlnk(3, 2, 7, 2) supplies table index 3, link options 2, phase group 7 and channel 2.
    const DlsRegion& full = piano.regions[0];
    EXPECT_EQ(full.keyLow, 10);
    EXPECT_EQ(full.keyHigh, 20);
    EXPECT_EQ(full.velocityLow, 30);
    EXPECT_EQ(full.velocityHigh, 40);
    EXPECT_EQ(full.keyGroup, 5);
    EXPECT_EQ(full.waveSample.unityNote, 64);
    EXPECT_EQ(full.linkOptions, 2);
    EXPECT_EQ(full.phaseGroup, 7);
    EXPECT_EQ(full.channel, 2u);
    EXPECT_EQ(full.tableIndex, 3u);
    EXPECT_FALSE(full.hasArticulation);

    const DlsRegion& shortChunks = piano.regions[1]; // 6-byte "rgnh", 8-byte "wlnk"
    // The 6-byte "rgnh" holds key low 1, key high 2 and velocity low 3, so velocity high and key
    // group are 0. The 8-byte "wlnk" gives channel 2 from its second 4 bytes, and its table index
    // is 0.
    EXPECT_EQ(shortChunks.velocityLow, 3);
    EXPECT_EQ(shortChunks.velocityHigh, 0);
    EXPECT_EQ(shortChunks.keyGroup, 0);
    EXPECT_EQ(shortChunks.channel, 2u);
    EXPECT_EQ(shortChunks.tableIndex, 0u);
    EXPECT_FALSE(shortChunks.waveSample.present);
    EXPECT_EQ(shortChunks.waveSample.unityNote, 60);

    EXPECT_EQ(piano.regions[2].channel, 0u); // "wlnk" of 6 bytes
    // With no "rgnh", key high stays at 127.
    EXPECT_EQ(piano.regions[2].keyHigh, 127);
    EXPECT_EQ(piano.regions[3].tableIndex, 1u); // "rgn2" lists count too
}

// Articulation is gathered from both "lar2" and "lart" lists, and all "art1" blocks come before
// all "art2" blocks. A false "cdl" skips the rest of its list, drops its region, and for an
// instrument drops the whole instrument. In the test below, this removes the second instrument,
// the third region and the pan blocks of the "lart" list.
TEST(DlsReader, ArticulationListsAndConditions)
{
    const Block pan{0, 0, 0x0004, 0, 100 << 16};
    const Block pitch{0, 0, 0x0003, 0, 5 << 16};
    const std::string falseCondition = dls::cdl(dls::constant(0));
    const std::string instrument = dls::instrument(
        dls::insh(0, 1)
        // "art2" blocks come after all "art1" blocks, whatever the list types.
        + list("lar2", dls::art("art2", {pan}) + dls::art("art1", {pitch}))
        + list("lart", falseCondition + dls::art("art1", {pan, pan})) // condition false: not read
        + list("lrgn", dls::region(dls::wlnk(0) + list("lart", dls::art("art2", {})))
                           + dls::region(dls::wlnk(0) + list("lart", falseCondition + dls::art("art1", {pitch})))
                           + dls::region(falseCondition + dls::wlnk(0))));
    const std::string skipped = dls::instrument(dls::cdl(dls::query(0x0011, 0x178F2F24)) + dls::insh(0, 2));
    ReadDls read(dls::file(dls::lins({instrument, skipped})));
    ASSERT_EQ(read.importer.instruments.size(), 1u);
    const DlsInstrument& kept = read.importer.instruments[0];
    ASSERT_EQ(kept.connections.size(), 2u);
    // The pitch block from "art1" comes before the pan block from "art2", even though "art2" is
    // written first.
    EXPECT_EQ(kept.connections[0].destination, 0x0003);
    EXPECT_EQ(kept.connections[1].destination, 0x0004);
    ASSERT_EQ(kept.regions.size(), 2u);
    EXPECT_TRUE(kept.regions[0].hasArticulation); // an empty "art2" is still articulation
    EXPECT_TRUE(kept.regions[0].connections.empty());
    EXPECT_FALSE(kept.regions[1].hasArticulation);
}

// A wave's frame count comes from the data size divided by block align, or else from a "fact"
// chunk. A wave with neither gets 0 channels, which keeps it out of the import. Offsets are
// recorded both from the start of the file and from the start of the pool.
TEST(DlsReader, WavesAndTheirFrameCounts)
{
    // The stereo wave has 4000 data bytes and a block align of 4, so 4000 / 4 = 1000 frames.
    const std::string stereo = list("wave", dls::fmt(1, 2, 22050, 16, 4) + chunk("data", std::string(4000, '\0'))
                                                + dls::info({{"INAM", "Stereo"}}) + dls::wsmp(70));
    const std::string adpcm = list("wave", dls::fmt(2, 1, 22050, 4, 256) + chunk("fact", put32(5000))
                                               + chunk("data", std::string(10, '\0')));
    // Neither sized by its block align nor by a "fact": libsndfile has to say, and cannot.
    const std::string unknown = list("wave", dls::fmt(0x55, 1, 22050, 0, 0) + chunk("data", "xx"));
    // The 8-byte "fmt " holds format 1, 2 channels and rate 44100, and ends before block align.
    const std::string shortFmt = list("wave", chunk("fmt ", std::string("\1\0\2\0\x44\xAC\0\0", 8)) + chunk("data", "abcd"));
    const std::string pool = dls::wvpl({stereo, adpcm, unknown, shortFmt});
    const std::string head = dls::ptbl({0});
    ReadDls read(dls::file(head + pool));
    const auto& waves = read.importer.waves;
    ASSERT_EQ(waves.size(), 4u);

    EXPECT_EQ(waves[0].name, "Stereo");
    EXPECT_EQ(waves[0].channels, 2);
    EXPECT_EQ(waves[0].sampleRate, 22050u);
    EXPECT_EQ(waves[0].dataSize, 4000u);
    EXPECT_EQ(waves[0].frames, 1000u);
    EXPECT_EQ(waves[0].waveSample.unityNote, 70);
    // The file's 12-byte RIFF header, then the "ptbl" chunk, then the 12-byte "wvpl" list header
    // give the file offset of the first wave list.
    const uint32_t poolStart = 12 + static_cast<uint32_t>(head.size()) + 12;
    EXPECT_EQ(waves[0].listOffset, poolStart);
    EXPECT_EQ(waves[0].poolOffset, 0u);
    // Pool offsets count from just after the "wvpl" type, so the second wave sits exactly one
    // stereo list further on.
    EXPECT_EQ(waves[1].poolOffset, stereo.size());
    EXPECT_EQ(waves[1].listOffset, poolStart + stereo.size());

    EXPECT_TRUE(waves[1].hasFact);
    EXPECT_EQ(waves[1].frames, 5000u);
    EXPECT_EQ(waves[2].channels, 0); // kept out of the import
    EXPECT_EQ(waves[3].blockAlign, 0); // missing from an 8-byte "fmt "
    EXPECT_EQ(waves[3].sampleRate, 44100u);
    EXPECT_EQ(waves[3].channels, 0); // PCM without block align goes to libsndfile, which refuses it
}
} // namespace
