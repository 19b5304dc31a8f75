/*
 * Builds Standard MIDI Files in memory with SmfTrackBuilder and buildSmf, reads them back through
 * readBytes, or from disk through readFile, and checks the flattened, time-ordered list of channel
 * events that comes out. The checks cover real songs from a folder, exact seconds under tempo
 * changes and SMPTE division, running status expansion, the order of simultaneous events across
 * tracks, and the dropping of meta and system exclusive events. They also cover tolerance of
 * unknown chunks and trailing bytes, and the exact error text for each malformed, truncated or
 * unreadable file. Every error case also expects no events.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/SmfBuilder.h"
#include "tests/support/TestPaths.h"
#include "tools/render/MidiFileReader.h"

namespace
{
// Reads a whole byte vector through readBytes.
MidiFileReadResult read(const std::vector<uint8_t>& bytes) { return MidiFileReader::readBytes(bytes.data(), bytes.size()); }

// Collects each event's time in seconds, in output order, for comparison against exact lists.
std::vector<double> timesOf(const MidiFileSong& song)
{
    std::vector<double> times;
    for (const MidiFileEvent& event : song.events)
        times.push_back(event.seconds);
    return times;
}

// Copies the status byte and its data bytes, size bytes in all, so they compare as a vector.
std::vector<uint8_t> bytesOf(const MidiFileEvent& event) { return {event.bytes, event.bytes + event.size}; }

// Notes every quarter note of 480 ticks, the first two written with running status.
SmfTrackBuilder quarterNotes()
{
    SmfTrackBuilder track;
    // These notes fall at ticks 0, 480 and 960; the second and third carry only data bytes and
    // reuse status 0x90.
    track.event(0, {0x90, 60, 100}).event(480, {62, 100}).event(480, {64, 0});
    // A note-off, a two-byte program change and a three-byte pitch bend fall at ticks 1200, 1440
    // and 1920, and the track ends at tick 2400.
    track.event(240, {0x80, 65, 0}).event(240, {0xC1, 5}).event(480, {0xE1, 0, 64});
    return track.endOfTrack(480);
}
} // namespace

// Every .mid file in the folder must parse as format 1, with time-ordered channel messages of the
// right length, more than 100 note-ons and a length between 20 s and 10 min. Since more than 20
// files are required, an empty folder also fails.
TEST(MidiFileReader, ReadsTheRealSongs)
{
    int songs = 0;
    for (const auto& entry : std::filesystem::directory_iterator(testpaths::openMsxFolder()))
    {
        if (entry.path().extension() != ".mid")
            continue;
        ++songs;
        SCOPED_TRACE(entry.path().filename().string());
        const MidiFileReadResult result = MidiFileReader::readFile(entry.path());
        ASSERT_TRUE(result.ok()) << result.error;
        const MidiFileSong& song = result.song;
        EXPECT_EQ(song.format, 1);
        ASSERT_FALSE(song.events.empty());
        int noteOns = 0;
        double previous = 0.0;
        for (const MidiFileEvent& event : song.events)
        {
            ASSERT_GE(event.seconds, previous);
            previous = event.seconds;
            // Only channel messages, status 0x80 to 0xEF, may reach the output.
            ASSERT_TRUE(event.bytes[0] >= 0x80 && event.bytes[0] < 0xF0);
            // Program change (0xC) and channel pressure (0xD) carry one data byte; every other
            // channel message carries two.
            ASSERT_EQ(event.size, (event.bytes[0] >> 4) == 0xC || (event.bytes[0] >> 4) == 0xD ? 2 : 3);
            for (int i = 1; i < event.size; ++i)
                ASSERT_LT(event.bytes[i], 0x80);
            // A note-on with velocity 0 acts as a note-off, so only positive velocities are
            // counted.
            noteOns += (event.bytes[0] >> 4) == 0x9 && event.bytes[2] > 0;
        }
        EXPECT_GT(noteOns, 100);
        EXPECT_GE(song.lengthSeconds, song.events.back().seconds);
        EXPECT_GT(song.lengthSeconds, 20.0);
        EXPECT_LT(song.lengthSeconds, 600.0);
    }
    EXPECT_GT(songs, 20);
}

TEST(MidiFileReader, TempoChangesGiveExactTimes)
{
    SmfTrackBuilder tempoTrack;
    // The deltas accumulate, so the tempos take effect at ticks 0, 960 and 1440. At 480 ticks per
    // quarter note, they give 1/960, 1/1920 and 1/480 s per tick.
    tempoTrack.tempo(0, 500000).tempo(960, 250000).tempo(480, 1000000).endOfTrack(0);
    // Track 2 plays at the ticks 0, 480, 960, 1200, 1440, 1920; the end of track at 2400.
    const MidiFileReadResult result = read(buildSmf(1, 480, {tempoTrack, quarterNotes()}));
    ASSERT_TRUE(result.ok()) << result.error;
    EXPECT_EQ(result.song.trackCount, 2);
    // Ticks 480 and 960 at 1/960 s give 0.5 and 1.0 s. Ticks 1200 and 1440 at 1/1920 s give 1.125
    // and 1.25 s. Tick 1920, 480 ticks at 1/480 s later, gives 2.25 s.
    EXPECT_EQ(timesOf(result.song), (std::vector<double>{0.0, 0.5, 1.0, 1.125, 1.25, 2.25}));
    EXPECT_DOUBLE_EQ(result.song.lengthSeconds, 3.25); // the last 480 ticks at one second each
    // Running status expanded.
    EXPECT_EQ(bytesOf(result.song.events[1]), (std::vector<uint8_t>{0x90, 62, 100}));
    EXPECT_EQ(bytesOf(result.song.events[2]), (std::vector<uint8_t>{0x90, 64, 0}));
    EXPECT_EQ(bytesOf(result.song.events[4]), (std::vector<uint8_t>{0xC1, 5}));

    // The same music in one format 0 track; without any tempo it plays at 120 per minute.
    SmfTrackBuilder single;
    // With a division of 480, the first 960 ticks at 1/1920 s take 0.5 s, and the last 480 ticks
    // at 1/480 s take 1 s, so the note-off lands at 1.5 s.
    single.tempo(0, 250000).event(0, {0x90, 60, 1}).tempo(960, 1000000).event(480, {0x80, 60, 0}).endOfTrack();
    const MidiFileReadResult format0 = read(buildSmf(0, 96 * 5, {single}));
    ASSERT_TRUE(format0.ok()) << format0.error;
    EXPECT_EQ(timesOf(format0.song), (std::vector<double>{0.0, 1.5}));
    const MidiFileReadResult noTempo = read(buildSmf(0, 480, {quarterNotes()}));
    // Each 480 ticks take 0.5 s, so ticks 0, 480, 960, 1200, 1440 and 1920 become 0, 0.5, 1.0,
    // 1.25, 1.5 and 2.0 s.
    EXPECT_EQ(timesOf(noTempo.song), (std::vector<double>{0.0, 0.5, 1.0, 1.25, 1.5, 2.0}));
}

// Both tracks put a channel event at tick 10, and the first track's controller must come out
// before the second track's note. The sysex, meta and 0xF7 escape events all vanish, leaving
// exactly three events.
TEST(MidiFileReader, EqualTimesKeepTrackOrderAndMetaAndSysexAreSkipped)
{
    SmfTrackBuilder first, second;
    first.event(0, {0xF0, 0x03, 0x7E, 0x09, 0xF7}).event(10, {0xB0, 7, 90}).endOfTrack();
    second.event(0, {0xFF, 0x03, 0x04, 'b', 'a', 's', 's'}).event(10, {0x91, 40, 80}).event(0, {0xF7, 0x01, 0x00});
    second.event(0, {0xB1, 10, 0}).endOfTrack();
    const MidiFileReadResult result = read(buildSmf(1, 96, {first, second}));
    ASSERT_TRUE(result.ok()) << result.error;
    ASSERT_EQ(result.song.events.size(), 3u);
    EXPECT_EQ(bytesOf(result.song.events[0]), (std::vector<uint8_t>{0xB0, 7, 90}));
    EXPECT_EQ(bytesOf(result.song.events[1]), (std::vector<uint8_t>{0x91, 40, 80}));
    EXPECT_EQ(bytesOf(result.song.events[2]), (std::vector<uint8_t>{0xB1, 10, 0}));
}

// The high byte of the division is a negative frame rate (0xE8 is -24, 0xE7 -25, 0xE3 -29 for
// 30000/1001 frames per second, 0xE2 -30), and the low byte is 40 ticks per frame.
TEST(MidiFileReader, SmpteTimingIgnoresTempo)
{
    struct Case
    {
        uint8_t framesByte;
        double ticksPerSecond;
    };
    for (Case c : {Case{0xE8, 24 * 40}, Case{0xE7, 25 * 40}, Case{0xE3, 30000.0 / 1001.0 * 40}, Case{0xE2, 30 * 40}})
    {
        SmfTrackBuilder track;
        track.tempo(0, 100000).event(500, {0x90, 60, 100}).endOfTrack(500);
        const MidiFileReadResult result = read(buildSmf(0, static_cast<uint16_t>(c.framesByte << 8 | 40), {track}));
        ASSERT_TRUE(result.ok()) << result.error;
        // At 25 frames of 40 ticks, a rate of 1000 ticks per second, tick 500 is at 0.5 s and the
        // end at tick 1000 is at 1.0 s, whatever the tempo event says.
        EXPECT_DOUBLE_EQ(result.song.events[0].seconds, 500 / c.ticksPerSecond);
        EXPECT_DOUBLE_EQ(result.song.lengthSeconds, 1000 / c.ticksPerSecond);
    }
}

TEST(MidiFileReader, LenientWhereTheMeaningIsPlain)
{
    SmfTrackBuilder unterminated;
    unterminated.event(0, {0x90, 60, 100}).event(96, {0x80, 60, 0}); // no end of track
    std::vector<uint8_t> file = buildSmf(1, 96, {unterminated});
    // An unknown chunk before the track is skipped, bytes after the declared tracks ignored.
    const std::vector<uint8_t> alien = {'X', 'Y', 'Z', 'W', 0, 0, 0, 2, 1, 2};
    // Offset 14 is just past the 14-byte MThd chunk, 8 bytes of id and length plus 6 of data, so
    // the unknown chunk with 2 data bytes sits before the track.
    file.insert(file.begin() + 14, alien.begin(), alien.end());
    file.insert(file.end(), {0, 0, 0});
    const MidiFileReadResult result = read(file);
    ASSERT_TRUE(result.ok()) << result.error;
    // At 96 ticks per quarter note and the default tempo, tick 96 is 0.5 s.
    EXPECT_EQ(timesOf(result.song), (std::vector<double>{0.0, 0.5}));
}

namespace
{
// Holds one malformed-file case: a name for the test name and printout, the file bytes, and the
// exact error text expected.
struct BadFile
{
    std::string name;
    std::vector<uint8_t> bytes;
    std::string error;
};

// Lets googletest print a case by its name instead of dumping its byte vector.
void PrintTo(const BadFile& c, std::ostream* out) { *out << c.name; }

// Builds a header with no track chunks, so the declared track count can disagree with what the
// file holds.
std::vector<uint8_t> header(int format, int tracks, uint16_t division) { return buildSmf(format, tracks, division, {}); }

// Builds a format 0 file whose single track holds one zero delta and then the given bytes. The
// delta sits at file byte 22, after 14 header bytes and 8 track chunk header bytes, so the first
// event byte is byte 23, where the error offsets start.
std::vector<uint8_t> oneTrack(std::initializer_list<uint8_t> events)
{
    SmfTrackBuilder track;
    track.event(0, events);
    return buildSmf(0, 96, {track});
}
} // namespace

class MidiFileReaderErrors : public ::testing::TestWithParam<BadFile>
{
};

// Each case must give exactly its error text and no events.
TEST_P(MidiFileReaderErrors, GiveTheirText)
{
    const MidiFileReadResult result = read(GetParam().bytes);
    EXPECT_EQ(result.error, GetParam().error);
    EXPECT_TRUE(result.song.events.empty());
}

// In "long number", the note-on fills bytes 23 to 25, and the delta starting at 26 runs five
// bytes. In "running status after meta", the meta event ends the running status, so the data byte
// 61 at byte 31 is refused.
INSTANTIATE_TEST_SUITE_P(
    Files, MidiFileReaderErrors,
    ::testing::Values(
        BadFile{"empty", {}, "not a Standard MIDI File (no MThd header)"},
        BadFile{"riff", {'R', 'I', 'F', 'F', 0, 0, 0, 6, 0, 0, 0, 1, 0, 96}, "not a Standard MIDI File (no MThd header)"},
        BadFile{"short header", {'M', 'T', 'h', 'd', 0, 0, 0, 5, 0, 0, 0, 1, 0, 96},
                "the MThd header is 5 bytes long, 6 expected"},
        BadFile{"header past end", {'M', 'T', 'h', 'd', 0, 0, 0, 9, 0, 0, 0, 1, 0, 96},
                "the MThd header runs past the end of the file"},
        BadFile{"format 2", header(2, 1, 96), "format 2 (independent sequences) is not supported"},
        BadFile{"format 7", header(7, 1, 96), "unknown format 7"},
        BadFile{"no tracks", header(1, 0, 96), "the file declares no tracks"},
        BadFile{"format 0 with 2 tracks", header(0, 2, 96), "a format 0 file with 2 tracks"},
        BadFile{"division 0", header(0, 1, 0), "a division of 0 ticks per quarter note"},
        BadFile{"frame rate 23", header(0, 1, 0xE9 << 8 | 10), "SMPTE timing with an unknown frame rate of 23"},
        BadFile{"0 ticks per frame", header(0, 1, 0xE7 << 8), "SMPTE timing with 0 ticks per frame"},
        BadFile{"missing track", header(1, 1, 96), "the file declares 1 tracks but holds 0"},
        BadFile{"track past end", {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0, 96, 'M', 'T', 'r', 'k', 0xFF, 0xFF, 0xFF, 0xF0, 0},
                "track 1 runs past the end of the file"},
        BadFile{"long number", oneTrack({0x90, 1, 1, 0x80, 0x80, 0x80, 0x80, 0x00, 0x90, 1, 1}),
                "track 1: a variable-length number longer than 4 bytes at byte 26"},
        BadFile{"number cut", oneTrack({0x90, 60, 1, 0x81}), "track 1: the track ends inside a variable-length number"},
        BadFile{"running status first", oneTrack({60, 100}),
                "track 1: a data byte without a status byte before it at byte 23"},
        BadFile{"running status after meta", oneTrack({0x90, 60, 100, 0, 0xFF, 0x01, 0, 0, 61, 100}),
                "track 1: a data byte without a status byte before it at byte 31"},
        BadFile{"status for data", oneTrack({0x90, 60, 0x90, 60}), "track 1: data byte expected, found 0x90 at byte 25"},
        BadFile{"message cut", oneTrack({0xB0, 7}), "track 1: the track ends inside a channel message"},
        BadFile{"delta without event", oneTrack({0x90, 60, 1, 0}), "track 1: the track ends inside an event"},
        BadFile{"real-time byte", oneTrack({0xF8}), "track 1: status byte 0xF8, which has no place in a file at byte 23"},
        BadFile{"tempo of 2 bytes", oneTrack({0xFF, 0x51, 2, 1, 2}), "track 1: a tempo event of 2 bytes instead of 3 at byte 23"},
        BadFile{"tempo 0", oneTrack({0xFF, 0x51, 3, 0, 0, 0}), "track 1: a tempo of 0 microseconds per quarter note at byte 23"},
        BadFile{"meta past end", oneTrack({0xFF, 0x01, 0x7F, 'a'}), "track 1: a meta event runs past the end of the track at byte 23"},
        BadFile{"meta cut", oneTrack({0xFF}), "track 1: the track ends inside a meta event"},
        BadFile{"huge sysex", oneTrack({0xF0, 0xFF, 0xFF, 0xFF, 0x7F, 0xF7}),
                "track 1: a system exclusive event runs past the end of the track at byte 23"}),
    [](const ::testing::TestParamInfo<BadFile>& info) {
        // Test names may hold only letters, digits and underscores, so "short header" becomes
        // short_header.
        std::string name;
        for (char ch : info.param.name)
            name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
        return name;
    });

// Tracks are numbered from 1 in file order, so the cut second track is reported as track 2.
TEST(MidiFileReader, ErrorNamesTheTrack)
{
    SmfTrackBuilder good, bad;
    good.event(0, {0x90, 60, 1}).endOfTrack();
    bad.event(0, {0x90, 60});
    EXPECT_EQ(read(buildSmf(1, 96, {good, bad})).error, "track 2: the track ends inside a channel message");
}

// Every proper prefix of a valid file, from zero bytes to one byte short, must be refused,
// including cuts inside headers, chunk lengths, the tempo, the sysex and the end of track.
TEST(MidiFileReader, EveryTruncationIsAnError)
{
    SmfTrackBuilder tempoTrack;
    tempoTrack.tempo(0, 400000).event(0, {0xF0, 0x02, 0x01, 0xF7}).endOfTrack(100);
    const std::vector<uint8_t> file = buildSmf(1, 480, {tempoTrack, quarterNotes()});
    ASSERT_TRUE(read(file).ok());
    for (size_t length = 0; length < file.size(); ++length)
    {
        const MidiFileReadResult result = MidiFileReader::readBytes(file.data(), length);
        EXPECT_FALSE(result.ok()) << "cut at " << length;
    }
}

// readFile checks the path before parsing: a missing path, a directory and a device each give
// their own text, with the path quoted as given.
TEST(MidiFileReader, FileErrors)
{
    const std::filesystem::path folder = testpaths::freshTempFolder("MidiFileReaderFileErrors");
    EXPECT_EQ(MidiFileReader::readFile(folder / "missing.mid").error, "no such file: " + (folder / "missing.mid").string());
    EXPECT_EQ(MidiFileReader::readFile(folder).error, "not a regular file: " + folder.string());
    EXPECT_EQ(MidiFileReader::readFile("/dev/null").error, "not a regular file: /dev/null");

    const std::filesystem::path huge = folder / "huge.mid";
    std::ofstream(huge).put('M');
    // The one-byte file is extended to one byte over the reader's size limit, and the message
    // gives that limit as 16 MiB.
    std::filesystem::resize_file(huge, MidiFileReader::maxFileSize + 1); // sparse
    EXPECT_EQ(MidiFileReader::readFile(huge).error, "the file is larger than 16 MiB");

    const std::filesystem::path empty = folder / "empty.mid";
    // A zero-length regular file passes the file checks and gives the same missing-MThd text as an
    // empty byte buffer.
    std::ofstream{empty};
    EXPECT_EQ(MidiFileReader::readFile(empty).error, "not a Standard MIDI File (no MThd header)");
}
