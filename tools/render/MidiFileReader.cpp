/*
 * Parses a Standard MIDI File into time-stamped channel messages. readBytes checks the MThd
 * header, sets up a TickClock from the division, then walks the chunks and runs a TrackParser over
 * each MTrk chunk. Every track appends to one shared event list and one shared tempo list, with
 * ticks counted from the track's start. Both lists are then stably sorted by tick, and the events
 * are converted to seconds in that order, because TickClock only moves forward. readFile bounds
 * the file size and reads the whole file into memory before calling readBytes.
 */
#include "tools/render/MidiFileReader.h"

#include "soundfont/RegularFile.h"

#include <algorithm>
#include <cstdio>
#include <string_view>
#include <system_error>

namespace
{
constexpr uint32_t defaultMicrosPerQuarter = 500000; // 120 beats per minute
constexpr uint8_t metaEvent = 0xFF;
constexpr uint8_t metaEndOfTrack = 0x2F;
constexpr uint8_t metaTempo = 0x51;

// Keeps the raw tick beside the event until the merged list is sorted and converted to seconds.
struct TickedEvent
{
    uint64_t tick = 0;
    MidiFileEvent event;
};

// A tempo change at a tick from its track's start; tempo changes from every track go into one map.
struct TempoChange
{
    uint64_t tick = 0;
    uint32_t microsPerQuarter = defaultMicrosPerQuarter;
};

// Reads count bytes, most significant first, with count at most 4. Example: the tempo bytes 07 A1
// 20 give 500000.
uint32_t bigEndian(const uint8_t* bytes, int count)
{
    uint32_t value = 0;
    for (int i = 0; i < count; ++i)
        value = (value << 8) | bytes[i];
    return value;
}

std::string hexByte(uint8_t value)
{
    char text[8];
    std::snprintf(text, sizeof text, "0x%02X", value);
    return text;
}

// Reads one track chunk into its channel messages and tempo changes, with ticks from the
// track's start. Offsets in error texts count from the start of the file.
class TrackParser
{
public:
    TrackParser(const uint8_t* file, size_t begin, size_t end, int trackNumber)
        : file(file), pos(begin), end(end), prefix("track " + std::to_string(trackNumber) + ": ")
    {
    }

    // Appends to events and tempos, which other tracks share, and raises endTick to the largest
    // tick seen, meta events included; the returned error text is empty on success.
    std::string parse(std::vector<TickedEvent>& events, std::vector<TempoChange>& tempos, uint64_t& endTick)
    {
        uint64_t tick = 0;
        uint8_t runningStatus = 0;
        std::string error;
        while (pos < end)
        {
            uint32_t delta = 0;
            if (!readNumber(delta, error))
                return error;
            tick += delta;
            // Updated before the event is read, so the time of an end-of-track event counts toward
            // the song length.
            endTick = std::max(endTick, tick);
            if (pos >= end)
                return fail("the track ends inside an event");

            const size_t eventOffset = pos;
            uint8_t status = file[pos];
            // A byte below 0x80 means running status: the previous channel status is reused, and
            // the byte is left unread to serve as the first data byte.
            if (status < 0x80)
            {
                if (runningStatus == 0)
                    return failAt("a data byte without a status byte before it", eventOffset);
                status = runningStatus;
            }
            else
            {
                ++pos;
            }

            if (status == metaEvent)
            {
                runningStatus = 0; // meta and system exclusive events cancel running status
                if (pos >= end)
                    return fail("the track ends inside a meta event");
                const uint8_t type = file[pos++];
                uint32_t length = 0;
                if (!readNumber(length, error))
                    return error;
                // pos never exceeds end here, so end - pos cannot wrap.
                if (length > end - pos)
                    return failAt("a meta event runs past the end of the track", eventOffset);
                if (type == metaTempo)
                {
                    if (length != 3)
                        return failAt("a tempo event of " + std::to_string(length) + " bytes instead of 3",
                                      eventOffset);
                    const uint32_t micros = bigEndian(file + pos, 3);
                    if (micros == 0)
                        return failAt("a tempo of 0 microseconds per quarter note", eventOffset);
                    tempos.push_back({tick, micros});
                }
                pos += length;
                if (type == metaEndOfTrack)
                    return {}; // whatever follows inside the chunk is not part of the track
                continue;
            }
            if (status == 0xF0 || status == 0xF7)
            {
                runningStatus = 0;
                uint32_t length = 0;
                if (!readNumber(length, error))
                    return error;
                if (length > end - pos)
                    return failAt("a system exclusive event runs past the end of the track", eventOffset);
                pos += length;
                continue;
            }
            // Bytes 0xF1 to 0xFE are system common and real-time status bytes; only F0, F7 and FF
            // are accepted from the 0xF0 range.
            if (status >= 0xF0)
                return failAt("status byte " + hexByte(status) + ", which has no place in a file", eventOffset);

            runningStatus = status;
            const int type = status >> 4;
            // Program change (0xC) and channel pressure (0xD) carry one data byte, every other
            // channel message two. Example: 0xC3 gives a 2-byte event and 0x93 a 3-byte one.
            const int dataCount = (type == 0xC || type == 0xD) ? 1 : 2;
            TickedEvent ticked;
            ticked.tick = tick;
            ticked.event.bytes[0] = status;
            ticked.event.size = static_cast<uint8_t>(1 + dataCount);
            for (int i = 1; i <= dataCount; ++i)
            {
                if (pos >= end)
                    return fail("the track ends inside a channel message");
                const uint8_t data = file[pos];
                if (data >= 0x80)
                    return failAt("data byte expected, found " + hexByte(data), pos);
                ticked.event.bytes[i] = data;
                ++pos;
            }
            events.push_back(ticked);
        }
        return {}; // a track without end-of-track event ends with its chunk
    }

private:
    // A variable-length number: at most 4 bytes of 7 bits, high bit = more follows.
    bool readNumber(uint32_t& value, std::string& error)
    {
        // Example: 81 00 gives 128 and 7F gives 127; a fourth byte with its high bit set fails, so
        // every value stays below 2^28.
        const size_t start = pos;
        value = 0;
        for (int i = 0; i < 4; ++i)
        {
            if (pos >= end)
            {
                error = fail("the track ends inside a variable-length number");
                return false;
            }
            const uint8_t byte = file[pos++];
            value = (value << 7) | (byte & 0x7F);
            if (!(byte & 0x80))
                return true;
        }
        error = failAt("a variable-length number longer than 4 bytes", start);
        return false;
    }

    std::string fail(const std::string& what) const { return prefix + what; }
    std::string failAt(const std::string& what, size_t offset) const
    {
        return prefix + what + " at byte " + std::to_string(offset);
    }

    const uint8_t* file;
    size_t pos;
    size_t end;
    std::string prefix;
};

// Turns ticks into seconds: by the tempo map with metrical timing, or at a fixed rate with
// SMPTE timing.
class TickClock
{
public:
    // The division's high bit selects SMPTE timing: the upper byte is the frame rate negated in
    // two's complement, and the lower byte is ticks per frame. Example: 0xE728 gives 25 frames of
    // 40 ticks, 1000 ticks per second; without the high bit, 0x01E0 gives 480 ticks per quarter
    // note.
    static std::string fromDivision(uint16_t division, TickClock& clock)
    {
        if (division & 0x8000)
        {
            const int framesPerSecond = -static_cast<int8_t>(division >> 8);
            const int ticksPerFrame = division & 0xFF;
            if (framesPerSecond != 24 && framesPerSecond != 25 && framesPerSecond != 29 && framesPerSecond != 30)
                return "SMPTE timing with an unknown frame rate of " + std::to_string(framesPerSecond);
            if (ticksPerFrame == 0)
                return "SMPTE timing with 0 ticks per frame";
            clock.smpte = true;
            // 29 stands for the 29.97 frames per second of drop-frame timecode.
            clock.ticksPerSecond = framesPerSecond == 29 ? 30000.0 / 1001.0 * ticksPerFrame
                                                         : static_cast<double>(framesPerSecond * ticksPerFrame);
            return {};
        }
        if (division == 0)
            return "a division of 0 ticks per quarter note";
        clock.ticksPerQuarter = division;
        return {};
    }

    // Seconds of ticks that only grow from call to call.
    double secondsAt(uint64_t tick, const std::vector<TempoChange>& tempos)
    {
        // Ticks must come in nondecreasing order and tempos sorted by tick, because the tempo
        // cursor and the elapsed sum never move back; readBytes sorts both first. With SMPTE
        // timing the tempo map is ignored.
        if (smpte)
            return static_cast<double>(tick) / ticksPerSecond;
        // Each tempo change at or before tick closes a segment at the old tempo. Example: 480
        // ticks per quarter and tempo 500000 until tick 960, then 250000; tick 1440 gives
        // 960×500000 + 480×250000 = 600000000, divided by 480×10^6, which is 1.25 s.
        while (nextTempo < tempos.size() && tempos[nextTempo].tick <= tick)
        {
            advanceTo(tempos[nextTempo].tick);
            microsPerQuarter = tempos[nextTempo].microsPerQuarter;
            ++nextTempo;
        }
        advanceTo(tick);
        // Microsecond ticks summed exactly; one division at the end.
        return static_cast<double>(elapsed) / (static_cast<double>(ticksPerQuarter) * 1e6);
    }

private:
    void advanceTo(uint64_t tick)
    {
        // A 64-bit tick difference times a 32-bit tempo can exceed 64 bits, so the product is
        // taken in 128 bits.
        elapsed += static_cast<unsigned __int128>(tick - segmentTick) * microsPerQuarter;
        segmentTick = tick;
    }

    bool smpte = false;
    double ticksPerSecond = 0.0;
    uint32_t ticksPerQuarter = 0;
    uint32_t microsPerQuarter = defaultMicrosPerQuarter;
    size_t nextTempo = 0;
    uint64_t segmentTick = 0;
    unsigned __int128 elapsed = 0; // sum of ticks × microseconds per quarter note
};
} // namespace

// Gives either a song or an error text, never both, because fail clears the song. Checks run on
// the header first, then on the tracks in file order, and the first failure ends the read.
MidiFileReadResult MidiFileReader::readBytes(const uint8_t* data, size_t size)
{
    MidiFileReadResult result;
    auto fail = [&result](std::string text) {
        result.song = MidiFileSong{};
        result.error = std::move(text);
        return std::move(result);
    };
    // 14 bytes cover the chunk id, the length and the three 16-bit header fields read below.
    if (data == nullptr || size < 14 || std::string_view(reinterpret_cast<const char*>(data), 4) != "MThd")
        return fail("not a Standard MIDI File (no MThd header)");
    const uint32_t headerLength = bigEndian(data + 4, 4);
    if (headerLength < 6)
        return fail("the MThd header is " + std::to_string(headerLength) + " bytes long, 6 expected");
    // Header bytes beyond 6 are allowed; the chunk walk skips them by starting at 8 +
    // headerLength.
    if (headerLength > size - 8)
        return fail("the MThd header runs past the end of the file");
    const int format = static_cast<int>(bigEndian(data + 8, 2));
    const int trackCount = static_cast<int>(bigEndian(data + 10, 2));
    const uint16_t division = static_cast<uint16_t>(bigEndian(data + 12, 2));
    if (format == 2)
        return fail("format 2 (independent sequences) is not supported");
    if (format != 0 && format != 1)
        return fail("unknown format " + std::to_string(format));
    if (trackCount == 0)
        return fail("the file declares no tracks");
    if (format == 0 && trackCount != 1)
        return fail("a format 0 file with " + std::to_string(trackCount) + " tracks");
    TickClock clock;
    if (std::string error = TickClock::fromDivision(division, clock); !error.empty())
        return fail(error);

    std::vector<TickedEvent> ticked;
    std::vector<TempoChange> tempos;
    uint64_t endTick = 0;
    int tracksRead = 0;
    size_t pos = 8 + static_cast<size_t>(headerLength);
    // Chunks of other types are skipped; whatever follows the declared tracks is ignored.
    while (tracksRead < trackCount)
    {
        // pos never passes size, because each chunk's length is checked against the rest of the
        // file before pos moves past it.
        if (size - pos < 8)
            return fail("the file declares " + std::to_string(trackCount) + " tracks but holds "
                        + std::to_string(tracksRead));
        const uint32_t chunkLength = bigEndian(data + pos + 4, 4);
        const bool isTrack = std::string_view(reinterpret_cast<const char*>(data + pos), 4) == "MTrk";
        const size_t chunkStart = pos + 8;
        if (chunkLength > size - chunkStart)
            return fail(std::string(isTrack ? "track " + std::to_string(tracksRead + 1) : "a chunk")
                        + " runs past the end of the file");
        if (isTrack)
        {
            ++tracksRead;
            // Track numbers in error texts count from 1 among MTrk chunks only.
            TrackParser parser(data, chunkStart, chunkStart + chunkLength, tracksRead);
            if (std::string error = parser.parse(ticked, tempos, endTick); !error.empty())
                return fail(error);
        }
        pos = chunkStart + chunkLength;
    }

    // Equal ticks keep the order of the tracks and of the events within them.
    std::stable_sort(ticked.begin(), ticked.end(),
                     [](const TickedEvent& a, const TickedEvent& b) { return a.tick < b.tick; });
    // Tempo changes from all tracks form one map, ordered by tick, with equal ticks kept in track
    // order.
    std::stable_sort(tempos.begin(), tempos.end(),
                     [](const TempoChange& a, const TempoChange& b) { return a.tick < b.tick; });

    result.song.format = format;
    result.song.trackCount = trackCount;
    result.song.events.reserve(ticked.size());
    for (TickedEvent& entry : ticked)
    {
        // Events are converted in sorted order, as secondsAt requires.
        entry.event.seconds = clock.secondsAt(entry.tick, tempos);
        result.song.events.push_back(entry.event);
    }
    // endTick is at least every event tick, so this last call still moves forward.
    result.song.lengthSeconds = clock.secondsAt(endTick, tempos);
    return result;
}

// A missing path, a non-regular file, an unreadable file or a file over maxFileSize gives an error
// text before any parsing; the limit of 16 MiB also bounds the buffer allocated here.
MidiFileReadResult MidiFileReader::readFile(const std::filesystem::path& path)
{
    MidiFileReadResult result;
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error))
    {
        result.error = std::filesystem::exists(path, error) ? "not a regular file: " + path.string()
                                                            : "no such file: " + path.string();
        return result;
    }
    // Read through one descriptor that is known to be a regular file: a FIFO put in place
    // after the look above cannot block the read.
    const RegularFile file(path);
    if (!file.isOpen())
    {
        result.error = "cannot read " + path.string();
        return result;
    }
    if (file.size() > maxFileSize)
    {
        result.error = "the file is larger than " + std::to_string(maxFileSize / (1024 * 1024)) + " MiB";
        return result;
    }
    std::vector<uint8_t> bytes(static_cast<size_t>(file.size()));
    if (!file.readAt(0, reinterpret_cast<char*>(bytes.data()), bytes.size()))
    {
        result.error = "cannot read " + path.string();
        return result;
    }
    return readBytes(bytes.data(), bytes.size());
}
