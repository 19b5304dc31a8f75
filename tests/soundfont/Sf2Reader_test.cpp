/*
 * Feeds SF2 bytes built by Sf2Writer to Sf2Reader through a memory source and checks the records
 * it fills. These cover info texts and versions, sample headers with their data offsets, presets
 * and instruments with their zones, generators and modulators, and the exact error text for each
 * kind of damage. The writer's chunkOffsets give the position of every chunk header in the built
 * bytes. putU16 and putU32 patch fields at those positions, so one valid file can be bent into
 * each case. Some tests reuse one reader across several reads, so each read must reset all earlier
 * results.
 */
#include <gtest/gtest.h>

#include <string>

#include "soundfont/Sf2Reader.h"
#include "tests/support/ByteEdits.h"
#include "tests/support/Sf2Writer.h"

namespace
{
using byteedits::putU16;
using byteedits::putU32;
using Bag = Sf2Writer::Bag;

bool readBytes(Sf2Reader& reader, const std::string& bytes)
{
    // The source points into bytes, which stays alive for the whole read call.
    Sf2Reader::MemorySource source(bytes.data(), bytes.size());
    return reader.read(source);
}

// Offset of field `at` of sample header `index` in a built file.
size_t sampleHeaderField(Sf2Writer& writer, size_t index, size_t at)
{
    // Sample headers are 46 bytes each after the 8-byte chunk header. For example, field 20 of
    // header 1 lies at shdr + 8 + 46 + 20 = shdr + 74.
    return writer.chunkOffsets.at("shdr") + 8 + 46 * index + at;
}

TEST(Sf2Reader, ReadsChunksByPositionNotByName)
{
    Sf2Writer writer = Sf2Writer::minimal();
    std::string bytes = writer.build();
    const size_t info = writer.chunkOffsets.at("INFO"), sdta = writer.chunkOffsets.at("sdta"),
                 pdta = writer.chunkOffsets.at("pdta");
    // The RIFF id and form type sit at offsets 0 and 8, and each list's id and form type sit at
    // its own offset and 8 bytes past it.
    for (size_t at : {size_t{0}, size_t{8}, info, info + 8, sdta, sdta + 8, pdta, pdta + 8})
        bytes.replace(at, 4, "JUNK");
    for (const char* id : {"phdr", "pbag", "pmod", "pgen", "inst", "ibag", "imod", "igen", "shdr"})
        bytes.replace(writer.chunkOffsets.at(id), 4, "JUNK");

    Sf2Reader reader;
    ASSERT_TRUE(readBytes(reader, bytes)) << reader.error;
    EXPECT_EQ(reader.info.at("INAM"), "Fixture");
    ASSERT_EQ(reader.samples.size(), 1u);
    // dataOffset is absolute in the file: it points just past the smpl chunk header.
    EXPECT_EQ(reader.samples[0].length, 200u);
    EXPECT_EQ(reader.samples[0].dataOffset, writer.chunkOffsets.at("smpl") + 8);
    ASSERT_EQ(reader.presets.size(), 1u);
    EXPECT_EQ(reader.presets[0].name, "Sine Preset");
    ASSERT_EQ(reader.instruments.size(), 1u);
    EXPECT_EQ(reader.instruments[0].zones.size(), 1u);
}

TEST(Sf2Reader, InfoTextsAreLatin1ExceptWellFormedUtf8Comments)
{
    const std::string utf8Cafe = "caf\xC3\xA9";
    Sf2Writer writer = Sf2Writer::minimal();
    writer.info = {
        {"INAM", Sf2Writer::zstr(utf8Cafe)},     // two UTF-8 bytes taken as two Latin-1 letters
        {"ICMT", Sf2Writer::zstr(utf8Cafe)},     // kept
        {"ICOP", Sf2Writer::zstr("caf\xE9")},    // Latin-1
        {"IENG", std::string("a\0b", 3) + '\0'}, // text ends at the first NUL
        {"ISFT", "none"},                        // no NUL at all
        {"ISFT", Sf2Writer::zstr("last wins")},
        {"IPRD", Sf2Writer::zstr("caf\xE9 \xE9")},
    };
    // An empty ICRD chunk still makes an entry, with empty text.
    writer.info.push_back({"ICRD", ""});
    Sf2Reader reader;
    ASSERT_TRUE(readBytes(reader, writer.build())) << reader.error;
    EXPECT_EQ(reader.info.at("INAM"), "caf\xC3\x83\xC2\xA9");
    EXPECT_EQ(reader.info.at("ICMT"), utf8Cafe);
    EXPECT_EQ(reader.info.at("ICOP"), utf8Cafe);
    EXPECT_EQ(reader.info.at("IENG"), "a");
    EXPECT_EQ(reader.info.at("ISFT"), "last wins");
    EXPECT_EQ(reader.info.at("IPRD"), "caf\xC3\xA9 \xC3\xA9");
    EXPECT_EQ(reader.info.at("ICRD"), "");
    // ifil goes to versions, not to the text map. The minimal fixture's version reads as 2.1.
    EXPECT_EQ(reader.info.count("ifil"), 0u);
    EXPECT_EQ(reader.versions.at("ifil").major, 2);
    EXPECT_EQ(reader.versions.at("ifil").minor, 1);

    writer.info = {{"ICMT", Sf2Writer::zstr("caf\xE9")}}; // not UTF-8: converted
    ASSERT_TRUE(readBytes(reader, writer.build()));
    EXPECT_EQ(reader.info.at("ICMT"), utf8Cafe);
}

TEST(Sf2Reader, VersionChunkOfAnotherSizeIsSkippedByItsStatedSize)
{
    Sf2Writer writer = Sf2Writer::minimal();
    // The first iver chunk is 6 bytes long. The version takes 4 of them and the 2 extra bytes are
    // skipped by the stated size, so the chunks after it are still found.
    writer.info = {{"iver", std::string("\x02\x00\x04\x00\xAA\xBB", 6)},
                   {"iver", std::string("\x09\x00", 2)}, // too short to hold a version: ignored
                   {"INAM", Sf2Writer::zstr("After")}};
    Sf2Reader reader;
    ASSERT_TRUE(readBytes(reader, writer.build())) << reader.error;
    EXPECT_EQ(reader.versions.at("iver").major, 2);
    EXPECT_EQ(reader.versions.at("iver").minor, 4);
    EXPECT_EQ(reader.info.at("INAM"), "After");
    // The sdta list after INFO is still read correctly, so the walk through INFO did not lose its
    // place.
    ASSERT_EQ(reader.samples.size(), 1u);
    EXPECT_EQ(reader.samples[0].length, 200u);
}

TEST(Utf8Check, AcceptsExactlyWellFormedUtf8)
{
    struct Case
    {
        std::string text;
        bool valid;
    };
    // Each rejected case sits just past a limit that an accepted case reaches, for the lowest and
    // highest code points, the surrogate block and cut or broken sequences. An empty text counts
    // as valid.
    const Case cases[] = {
        {"", true},
        {"plain", true},
        {"\xC3\xA9", true},
        {"\xE2\x82\xAC", true},
        {"\xF0\x9F\x8E\xB9", true},
        {"\xF4\x8F\xBF\xBF", true},  // U+10FFFF
        {"\xED\x9F\xBF", true},      // U+D7FF
        {"\xC0\x80", false},         // overlong
        {"\xC1\xBF", false},         // overlong
        {"\xE0\x9F\xBF", false},     // overlong
        {"\xED\xA0\x80", false},     // surrogate
        {"\xF0\x8F\xBF\xBF", false}, // overlong
        {"\xF4\x90\x80\x80", false}, // above U+10FFFF
        {"\xF5\x80\x80\x80", false},
        {"\x80", false},
        {"\xC3", false},      // cut short
        {"\xE2\x82", false},  // cut short
        {"\xC3\x41", false},  // bad continuation
        {"\xE2\x82\xC0", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(isValidUtf8(c.text.data(), c.text.size()), c.valid) << testing::PrintToString(c.text);
}

TEST(Sf2Reader, NamesUseAll20BytesAndLoseSurroundingBlanks)
{
    Sf2Writer writer = Sf2Writer::minimal();
    // A name filling all 20 bytes has no terminating NUL and is still read whole.
    writer.presets[0].name = "ABCDEFGHIJKLMNOPQRST";
    // Trimming removes tabs, the CR and the non-ASCII blank bytes at either end as well as spaces.
    // The inner space is kept, and the accented letter is converted to UTF-8.
    writer.instruments[0].name = "  Piano\xA0";
    writer.samples[0].name = "\t\x85S\xE9 x \x0D";
    Sf2Reader reader;
    ASSERT_TRUE(readBytes(reader, writer.build()));
    EXPECT_EQ(reader.presets[0].name, "ABCDEFGHIJKLMNOPQRST");
    EXPECT_EQ(reader.instruments[0].name, "Piano");
    EXPECT_EQ(reader.samples[0].name, "S\xC3\xA9 x");
}

TEST(Sf2Reader, SampleRateZeroTakesTheFirstNonzeroRate)
{
    Sf2Writer writer = Sf2Writer::minimal();
    // A zero rate takes the first nonzero rate found in the headers. Sample 0 gets 22050 from
    // sample 1, while sample 2 keeps its own 32000.
    writer.samples.resize(3, writer.samples[0]);
    writer.samples[0].sampleRate = 0;
    writer.samples[1].sampleRate = 22050;
    writer.samples[2].sampleRate = 32000;
    Sf2Reader reader;
    ASSERT_TRUE(readBytes(reader, writer.build()));
    EXPECT_EQ(reader.samples[0].sampleRate, 22050u);
    EXPECT_EQ(reader.samples[2].sampleRate, 32000u);

    // With no nonzero rate anywhere, every sample falls back to 44100.
    for (auto& s : writer.samples)
        s.sampleRate = 0;
    ASSERT_TRUE(readBytes(reader, writer.build()));
    for (const auto& s : reader.samples)
        EXPECT_EQ(s.sampleRate, 44100u);
}

TEST(Sf2Reader, Sf2SampleHeadersGiveWordOffsetsAndRelativeLoops)
{
    Sf2Writer writer = Sf2Writer::minimal();
    writer.samples.push_back(writer.samples[0]);
    writer.samples[1].sampleType = 0x11; // the compressed bit means nothing in SF2
    writer.samples[1].rootKey = 72;
    writer.samples[1].pitchCorrection = -12;
    writer.samples[1].sampleLink = 0;
    Sf2Reader reader;
    std::string bytes = writer.build();
    ASSERT_TRUE(readBytes(reader, bytes));
    ASSERT_EQ(reader.samples.size(), 2u);
    const SampleRecord& second = reader.samples[1];
    EXPECT_FALSE(second.compressed);
    EXPECT_EQ(second.sampleType, 0x11u);
    EXPECT_EQ(second.length, 200u);
    // Loop points come out relative to the sample's own start, so the second sample shows the same
    // 50 and 150 as the first.
    EXPECT_EQ(second.loopStart, 50u);
    EXPECT_EQ(second.loopEnd, 150u);
    EXPECT_EQ(second.rootKey, 72);
    EXPECT_EQ(second.pitchCorrection, -12);
    const size_t smplData = writer.chunkOffsets.at("smpl") + 8;
    // smplOffset is relative to the sdta list: 12 bytes of list header and form type plus the
    // 8-byte smpl header give 20.
    EXPECT_EQ(reader.smplOffset, 20u);
    EXPECT_EQ(reader.sm24Offset, 0u);
    // In SF2 the header start counts 16-bit words from the start of smpl. The second sample starts
    // at word 200 + 46, after the first sample's 200 words and 46 words of padding, which is byte
    // 2 * 246.
    EXPECT_EQ(second.dataOffset, smplData + 2 * (200 + 46));
    EXPECT_EQ(second.data24Offset, 0u);

    // Offsets that do not fit in 32 bits are clamped; lengths wrap as unsigned words.
    putU32(bytes, sampleHeaderField(writer, 1, 20), 0xF0000000);
    putU32(bytes, sampleHeaderField(writer, 1, 24), 0x10);
    ASSERT_TRUE(readBytes(reader, bytes));
    // Start word 0xF0000000 doubled exceeds 32 bits, so dataOffset is held at 0xFFFFFFFF. The
    // length, end 0x10 minus start 0xF0000000, wraps to 0x10000010.
    EXPECT_EQ(reader.samples[1].dataOffset, 0xFFFFFFFFu);
    EXPECT_EQ(reader.samples[1].length, 0x10000010u);
}

TEST(Sf2Reader, Sf3HeadersMarkCompressedSamplesAndUseByteOffsets)
{
    Sf2Writer writer = Sf2Writer::minimal();
    // Version 3 makes the reader take the headers as SF3, where start and end count bytes.
    writer.versionMajor = 3;
    writer.samples[0].ogg = std::string(301, 'x'); // odd size: the smpl chunk gets a pad byte
    writer.samples[0].loopStart = 7;
    writer.samples[0].loopEnd = 9;
    // The second sample is plain PCM copied from the minimal fixture, so a compressed sample and a
    // PCM sample share one smpl chunk.
    writer.samples.push_back(Sf2Writer::minimal().samples[0]);
    writer.forceSm24 = true;
    std::string bytes = writer.build();

    Sf2Reader reader;
    ASSERT_TRUE(readBytes(reader, bytes)) << reader.error;
    ASSERT_EQ(reader.samples.size(), 2u);
    const size_t smplData = writer.chunkOffsets.at("smpl") + 8;
    const SampleRecord& ogg = reader.samples[0];
    EXPECT_TRUE(ogg.compressed);
    EXPECT_EQ(ogg.sampleType, 1u);
    EXPECT_EQ(ogg.length, 301u);
    EXPECT_EQ(ogg.loopStart, 7u); // SF3 loops are stored relative
    EXPECT_EQ(ogg.loopEnd, 9u);
    EXPECT_EQ(ogg.dataOffset, smplData);
    const SampleRecord& pcm = reader.samples[1];
    EXPECT_FALSE(pcm.compressed);
    EXPECT_EQ(pcm.length, 200u); // 400 bytes
    // The PCM data starts right after the 301 compressed bytes, because SF3 offsets count bytes,
    // not words.
    EXPECT_EQ(pcm.dataOffset, smplData + 301);
    // smpl size S = 701 is odd and sm24 follows in the list: the pad byte is skipped.
    EXPECT_EQ(reader.sm24Offset, 701u + 29);
    // The 29 is 12 bytes of sdta list header, 8 of smpl header, the pad byte and 8 of sm24 header.
    // sm24Offset therefore lands on the sm24 data where the writer placed it.
    EXPECT_EQ(writer.chunkOffsets.at("sm24") + 8, writer.chunkOffsets.at("sdta") + reader.sm24Offset);

    // A type-1 header with start 1000 and end 3000.
    putU32(bytes, sampleHeaderField(writer, 1, 20), 1000);
    putU32(bytes, sampleHeaderField(writer, 1, 24), 3000);
    ASSERT_TRUE(readBytes(reader, bytes));
    // An uncompressed SF3 sample spans end − start = 2000 bytes, which is 1000 16-bit words. Its
    // data starts 1000 bytes into the sample data.
    EXPECT_EQ(reader.samples[1].length, 1000u);
    EXPECT_EQ(reader.samples[1].dataOffset, 1000 + reader.infoSize + 40);
}

TEST(Sf2Reader, SdtaWithoutSmplPutsTheDataAfterTheListHeader)
{
    Sf2Writer writer = Sf2Writer::minimal();
    std::string bytes = writer.build();
    // Renaming smpl leaves the sdta list with no smpl chunk. The reader then takes the sample data
    // to start right after the 12-byte list header, and the presets still load.
    bytes.replace(writer.chunkOffsets.at("smpl"), 4, "data");
    Sf2Reader reader;
    ASSERT_TRUE(readBytes(reader, bytes)) << reader.error;
    EXPECT_EQ(reader.smplOffset, 12u);
    EXPECT_EQ(reader.samples[0].dataOffset, writer.chunkOffsets.at("sdta") + 12);
    EXPECT_EQ(reader.presets.size(), 1u);
}

TEST(Sf2Reader, GeneratorsFillZonesAndGlobalZones)
{
    Sf2Writer writer = Sf2Writer::minimal();
    writer.instruments[0].bags = {
        Bag{{{8, 9000}, {58, 60}}, {}},                           // global
        Bag{{{43, 0x4020}, {53, 0}, {46, 0xFFFF}, {17, 500}}, {}}, // sample generator in the middle
        Bag{{{58, 0xFFFF}, {60, 1}, {0xFFFF, 2}, {8, 0xFFFF}, {29, 7}, {29, 8}}, {}}, // later global bag
        Bag{{{47, 100}, {47, 0xFFFF}, {53, 0}}, {}},
    };
    Sf2Reader reader;
    ASSERT_TRUE(readBytes(reader, writer.build())) << reader.error;
    const ElementRecord& instrument = reader.instruments.at(0);
    // The two bags with generator 53 become zones. The other two bags both feed the global zone,
    // so four bags give two zones.
    ASSERT_EQ(instrument.zones.size(), 2u);

    const ZoneRecord& global = instrument.globalZone;
    EXPECT_EQ(global.flags[8], 1);
    EXPECT_EQ(global.values[8].asUnsigned32(), 0xFFFFu); // 0xFFFF is a value for other generators
    EXPECT_EQ(global.flags[58], 0);                      // unset by the later bag
    EXPECT_EQ(global.flags[29], 1);
    EXPECT_EQ(global.values[29].asUnsigned16(), 8u);     // later generator wins
    int globalFlags = 0;
    for (int g = 0; g < kGeneratorCount; ++g)
        globalFlags += global.flags[g];
    EXPECT_EQ(globalFlags, 2); // operators 60 and 0xFFFF are ignored

    const ZoneRecord& first = instrument.zones[0];
    // Generator 43's word is split into bytes: 0x4020 gives low 0x20 and high 0x40.
    EXPECT_EQ(first.values[43].rangeLow(), 0x20);
    EXPECT_EQ(first.values[43].rangeHigh(), 0x40);
    EXPECT_EQ(first.flags[53], 1);
    // For generators 46 and 47, as for 58 in the global zone, a value of 0xFFFF clears the
    // generator instead of setting it.
    EXPECT_EQ(first.flags[46], 0);
    EXPECT_EQ(first.values[17].asSigned16(), 500);
    // The global zone's generators are not copied into a zone's flags. A zone holds only what its
    // own bag set.
    EXPECT_EQ(first.flags[8], 0);

    const ZoneRecord& second = instrument.zones[1];
    EXPECT_EQ(second.flags[47], 0);
    // The 100 set earlier in the same bag is cleared by the later 0xFFFF.
    EXPECT_EQ(second.flags[53], 1);
}

TEST(Sf2Reader, ModulatorsAreConvertedAndNumberedPerElement)
{
    using Modulator = Sf2Writer::Modulator;
    // Type 1 (concave), bipolar, negative, MIDI CC 74; amount source: type 3, general index 2.
    const Modulator withEverything{Sf2Writer::sourceOperator(1, true, true, true, 74), 8, -2400,
                                   Sf2Writer::sourceOperator(3, false, false, false, 2), 2};
    const Modulator plain{Sf2Writer::sourceOperator(0, false, false, false, 3), 48, 960, 0, 0};
    Sf2Writer writer = Sf2Writer::minimal();
    writer.instruments[0].bags = {Bag{{}, {withEverything}}, Bag{{{53, 0}}, {plain, plain}}};
    // A second, identical instrument checks that modulator numbering restarts for each element
    // instead of running on through the file.
    writer.instruments.push_back(writer.instruments[0]);
    Sf2Reader reader;
    ASSERT_TRUE(readBytes(reader, writer.build())) << reader.error;

    for (const ElementRecord& instrument : reader.instruments)
    {
        ASSERT_EQ(instrument.globalZone.modulators.size(), 1u);
        const SynthModulator& m = instrument.globalZone.modulators[0];
        EXPECT_EQ(m.source, SourceWord::make(1, true, true, true, 74));
        EXPECT_EQ(m.source, 0x95C1); // bytes C1 95: curve 1, bipolar, negative; CC flag, 74 << 1
        EXPECT_EQ(m.amountSource, SourceWord::make(3, false, false, false, 2));
        EXPECT_EQ(m.destination, 8);
        EXPECT_EQ(m.amount, -2400);
        EXPECT_EQ(m.transform, 2u);
        // index counts modulators across the whole element, global zone first: 0 for the global
        // one, then 1 and 2 for the zone's two.
        EXPECT_EQ(m.index, 0);
        ASSERT_EQ(instrument.zones.size(), 1u);
        ASSERT_EQ(instrument.zones[0].modulators.size(), 2u);
        EXPECT_EQ(instrument.zones[0].modulators[0].index, 1);
        EXPECT_EQ(instrument.zones[0].modulators[1].index, 2);
        EXPECT_EQ(instrument.zones[0].modulators[1].source, SourceWord::make(0, false, false, false, 3));
    }
}

TEST(Sf2Reader, LowerFollowingIndicesMakeEmptyRangesNotWrappedOnes)
{
    Sf2Writer writer = Sf2Writer::minimal();
    // The first bag claims generators and modulators from beyond the second bag's start.
    writer.instruments[0].bags = {Bag{{}, {}, 2, 1}, Bag{{{43, 0x7F00}, {53, 0}}, {}}};
    // The second preset's bag index lies below the first's: the first one gets no bags.
    writer.presets.push_back(writer.presets[0]);
    // Preset 0 is written with bag index 1 and preset 1 with bag index 0.
    writer.presets[0].bagIndexOverride = 1;
    writer.presets[1].bagIndexOverride = 0;
    Sf2Reader reader;
    ASSERT_TRUE(readBytes(reader, writer.build())) << reader.error;
    // A range whose following index is lower is read as empty, not as a wrapped count near 65536.
    // So the first bag gets no generators or modulators, and preset 0 gets no zones.
    ASSERT_EQ(reader.instruments[0].zones.size(), 1u);
    EXPECT_EQ(reader.instruments[0].globalZone.modulators.size(), 0u);
    EXPECT_TRUE(reader.presets[0].zones.empty());
    // Preset 1 runs from bag 0 to the terminal header's index, so it takes both bags written for
    // the two presets.
    EXPECT_EQ(reader.presets[1].zones.size(), 2u);
}

// Records shared by overlapping ranges (indices that go down and up again) are refused: a
// few kilobytes could otherwise describe billions of zones.
TEST(Sf2Reader, OverlappingRangesAreInvalidIndices)
{
    struct Case
    {
        const char* what;
        void (*shape)(Sf2Writer& writer);
        const char* error;
    };
    const Case cases[] = {
        {"two presets over the same bag",
         [](Sf2Writer& w) {
             // With bag indices 0, 3 and 0, preset 0 spans bags 0 to 3. Preset 2 then starts again
             // at 0 and would reread preset 0's bags.
             w.presets.resize(3, w.presets[0]);
             w.presets[0].bagIndexOverride = 0;
             w.presets[1].bagIndexOverride = 3; // past its successor: no bags
             w.presets[2].bagIndexOverride = 0;
         },
         "invalid pbag index"},
        {"two instrument bags over the same generators",
         [](Sf2Writer& w) {
             // The generator indices go 0, 2, 0, 2, so the third bag's range, 0 to 2, would reread
             // the first bag's two generators.
             w.instruments[0].bags = {Bag{{{43, 0x7F00}, {53, 0}}, {}}, Bag{{}, {}, 2}, Bag{{}, {}, 0}};
             w.instruments[0].bags.push_back(Bag{{{53, 0}}, {}, 2});
         },
         "invalid igen index"},
        {"two preset bags over the same modulators",
         [](Sf2Writer& w) {
             const Sf2Writer::Modulator m{Sf2Writer::sourceOperator(0, false, false, true, 1), 8, 10, 0, 0};
             // Each modulator is written twice. The modulator indices then go 0, 2, 0, 2, so the
             // third bag would reread the first bag's pair.
             w.presets[0].bags = {Bag{{}, {m, m}}, Bag{{}, {}, -1, 2}, Bag{{}, {}, -1, 0}};
             w.presets[0].bags.push_back(Bag{{{41, 0}}, {}, -1, 2});
         },
         "invalid pmod index"},
    };
    for (const Case& c : cases)
    {
        Sf2Writer writer = Sf2Writer::minimal();
        c.shape(writer);
        Sf2Reader reader;
        EXPECT_FALSE(readBytes(reader, writer.build())) << c.what;
        // Each shape fails with the text naming the table whose index went back down.
        EXPECT_EQ(reader.error, c.error) << c.what;
    }
}

TEST(Sf2Reader, TruncatedSampleHeadersReadAsZeros)
{
    Sf2Writer writer = Sf2Writer::minimal();
    writer.samples.resize(3, writer.samples[0]);
    const std::string bytes = writer.build();
    // Cut in the middle of the second header: the rest of it and the terminal header are zeros.
    const std::string cut = bytes.substr(0, sampleHeaderField(writer, 1, 22));
    Sf2Reader reader;
    // A cut inside the shdr data still loads, with the missing bytes read as zeros. The third
    // header has an empty name and zero length, and its zero rate takes sample 0's 44100.
    ASSERT_TRUE(readBytes(reader, cut)) << reader.error;
    ASSERT_EQ(reader.samples.size(), 3u);
    EXPECT_EQ(reader.samples[0].length, 200u);
    EXPECT_EQ(reader.samples[1].name, "Sine");
    EXPECT_EQ(reader.samples[2].name, "");
    EXPECT_EQ(reader.samples[2].length, 0u);
    EXPECT_EQ(reader.samples[2].sampleRate, 44100u);
}

// Corrupted files and the one text each gives.
TEST(Sf2Reader, CorruptedFilesGiveTheirErrorText)
{
    struct Case
    {
        const char* what;
        void (*corrupt)(Sf2Writer& writer, std::string& bytes);
        const char* error;
    };
    // Damage to the headers gives invalid header. A bad sdta size gives the sdta text, bad pdta
    // sizes or cuts give the pdta text, and an index past its table names that table. For example,
    // a phdr size of 37 is not a whole number of 38-byte records.
    const Case cases[] = {
        {"empty file", [](Sf2Writer&, std::string& b) { b.clear(); }, "invalid header"},
        {"INFO chunk past the list end",
         [](Sf2Writer& w, std::string& b) { putU32(b, w.chunkOffsets.at("INFO") + 16, 100); }, "invalid header"},
        {"INFO text of 2^31 bytes",
         [](Sf2Writer& w, std::string& b) {
             // With the INFO list size at its maximum, the list end no longer limits anything, so
             // the text chunk's own size must be rejected as too large.
             putU32(b, w.chunkOffsets.at("INFO") + 4, 0xFFFFFFFF);
             putU32(b, w.chunkOffsets.at("INFO") + 28, 0x80000000);
         },
         "invalid header"},
        {"INFO text longer than the file",
         [](Sf2Writer& w, std::string& b) {
             // The text size here fits in 31 bits but reaches past the end of the file.
             putU32(b, w.chunkOffsets.at("INFO") + 4, 0xFFFFFFFF);
             putU32(b, w.chunkOffsets.at("INFO") + 28, 0x7FFFFFF0);
         },
         "invalid header"},
        {"INFO list size near 2^32 with a chunk size that would wrap the sum",
         [](Sf2Writer& w, std::string& b) {
             // Adding 0xFFFFFFFC to the running position would wrap a 32-bit sum back below the
             // list end. It must be treated as past the end.
             putU32(b, w.chunkOffsets.at("INFO") + 4, 0xFFFFFFF0);
             putU32(b, w.chunkOffsets.at("INFO") + 16, 0xFFFFFFFC);
         },
         "invalid header"},
        {"smpl larger than the file",
         [](Sf2Writer& w, std::string& b) { putU32(b, w.chunkOffsets.at("smpl") + 4, 0xFFFFFFFF); },
         "corrupted file (sdta)"},
        {"phdr size not a multiple of 38",
         [](Sf2Writer& w, std::string& b) { putU32(b, w.chunkOffsets.at("phdr") + 4, 37); },
         "corrupted file (pdta)"},
        {"igen larger than the file",
         [](Sf2Writer& w, std::string& b) { putU32(b, w.chunkOffsets.at("igen") + 4, 0x7FFFFFFC); },
         "corrupted file (pdta)"},
        {"shdr size not a multiple of 46",
         [](Sf2Writer& w, std::string& b) { putU32(b, w.chunkOffsets.at("shdr") + 4, 47); },
         "corrupted file (pdta)"},
        {"shdr missing more than 65536 headers",
         [](Sf2Writer& w, std::string& b) { putU32(b, w.chunkOffsets.at("shdr") + 4, 46 * 65539); },
         "corrupted file (pdta)"},
        {"cut right after igen",
         [](Sf2Writer& w, std::string& b) { b.resize(w.chunkOffsets.at("shdr")); }, "corrupted file (pdta)"},
        {"instrument bag past the ibag table",
         [](Sf2Writer& w, std::string& b) { putU16(b, w.chunkOffsets.at("inst") + 8 + 22 + 20, 5); },
         "invalid ibag index"},
        {"preset bag past the pbag table",
         [](Sf2Writer& w, std::string& b) { putU16(b, w.chunkOffsets.at("phdr") + 8 + 38 + 24, 5); },
         "invalid pbag index"},
        {"instrument generators past the igen table",
         [](Sf2Writer& w, std::string& b) { putU16(b, w.chunkOffsets.at("ibag") + 8 + 4, 9); },
         "invalid igen index"},
        {"preset generators past the pgen table",
         [](Sf2Writer& w, std::string& b) { putU16(b, w.chunkOffsets.at("pbag") + 8 + 4, 9); },
         "invalid pgen index"},
        {"instrument modulators past the imod table",
         [](Sf2Writer& w, std::string& b) { putU16(b, w.chunkOffsets.at("ibag") + 8 + 6, 3); },
         "invalid imod index"},
        {"preset modulators past the pmod table",
         [](Sf2Writer& w, std::string& b) { putU16(b, w.chunkOffsets.at("pbag") + 8 + 6, 3); },
         "invalid pmod index"},
        {"both lists broken: the instrument error wins",
         [](Sf2Writer& w, std::string& b) {
             // A bad preset bag index and a bad instrument modulator index together give the
             // instrument text.
             putU16(b, w.chunkOffsets.at("phdr") + 8 + 38 + 24, 5);
             putU16(b, w.chunkOffsets.at("ibag") + 8 + 6, 3);
         },
         "invalid imod index"},
    };
    for (const Case& c : cases)
    {
        Sf2Writer writer = Sf2Writer::minimal();
        std::string bytes = writer.build();
        c.corrupt(writer, bytes);
        Sf2Reader reader;
        EXPECT_FALSE(readBytes(reader, bytes)) << c.what;
        EXPECT_EQ(reader.error, c.error) << c.what;
    }
}

// A file cut inside each chunk header, or inside its data, fails with the text of the list
// being read. Sample data is skipped, not read: a cut in it shows when the next list is read.
// Only the sample headers tolerate a cut in their data (see above).
TEST(Sf2Reader, TruncationAtEachChunk)
{
    Sf2Writer writer = Sf2Writer::minimal();
    // 24-bit data is added so the sdta list has an sm24 chunk that can be cut.
    writer.samples[0].data24.assign(200, 0x11);
    const std::string bytes = writer.build();
    const std::string header = "invalid header", sdta = "corrupted file (sdta)", pdta = "corrupted file (pdta)";
    struct Case
    {
        const char* id;
        std::string headerCut;
        std::string dataCut; // empty: a cut in the data still loads
    };
    const Case cases[] = {
        {"RIFF", header, ""}, {"INFO", header, header}, {"sdta", sdta, pdta}, {"smpl", sdta, sdta},
        {"sm24", sdta, pdta},     {"pdta", pdta, ""},       {"phdr", pdta, pdta}, {"pbag", pdta, pdta},
        {"pmod", pdta, pdta},     {"pgen", pdta, pdta},     {"inst", pdta, pdta}, {"ibag", pdta, pdta},
        {"imod", pdta, pdta},     {"igen", pdta, pdta},     {"shdr", pdta, ""},
    };
    for (const Case& c : cases)
    {
        const size_t at = writer.chunkOffsets.at(c.id);
        // The data end comes from the chunk's own size field. A chunk at 100 with size 16 ends at
        // 100 + 8 + 16 = 124.
        const size_t dataEnd = at + 8 + byteedits::getU32(bytes, at + 4);
        // Each chunk is cut three times: at its id, inside its size field, and two bytes before
        // its data ends.
        for (size_t cut : {at, at + 6, dataEnd - 2})
        {
            // RIFF, pdta and shdr all end at the file end, so a cut two bytes before their end
            // lands in the zero-filled sample headers and still loads.
            const std::string& error = cut == dataEnd - 2 ? c.dataCut : c.headerCut;
            Sf2Reader reader;
            // A read must succeed exactly when the expected error text is empty.
            EXPECT_EQ(readBytes(reader, bytes.substr(0, cut)), error.empty()) << c.id << " cut at " << cut;
            EXPECT_EQ(reader.error, error) << c.id << " cut at " << cut;
        }
    }
}

TEST(Sf2Reader, ReadingAgainStartsFresh)
{
    Sf2Writer writer = Sf2Writer::minimal();
    writer.samples[0].data24.assign(200, 1);
    const std::string first = writer.build();
    Sf2Reader reader;
    ASSERT_TRUE(readBytes(reader, first));
    // The first file has sm24, so a nonzero offset shows that the field was set.
    EXPECT_NE(reader.sm24Offset, 0u);
    // A failed read of empty bytes sets only its own error.
    EXPECT_FALSE(readBytes(reader, ""));
    EXPECT_EQ(reader.error, "invalid header");
    ASSERT_TRUE(readBytes(reader, Sf2Writer::minimal().build()));
    EXPECT_EQ(reader.error, "");
    // After a file without sm24, the offset is back to 0 and the lists hold only the new records,
    // so nothing carries over from the earlier reads.
    EXPECT_EQ(reader.sm24Offset, 0u);
    EXPECT_EQ(reader.samples.size(), 1u);
    EXPECT_EQ(reader.presets.size(), 1u);
}
} // namespace
