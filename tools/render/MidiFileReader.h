#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// One channel message of a song at its time from the start, with its status byte always
// present (running status expanded).
struct MidiFileEvent
{
    double seconds = 0.0;
    uint8_t bytes[3] = {};
    uint8_t size = 0; // 2 or 3
};

// The channel messages of a Standard MIDI File in time order. Meta and system exclusive
// events are not kept; tempo changes are applied to the times.
struct MidiFileSong
{
    int format = 0;
    int trackCount = 0;
    std::vector<MidiFileEvent> events;
    double lengthSeconds = 0.0; // time of the last event of any kind, end-of-track included
};

// Result of reading: the song, or an error text (empty on success).
struct MidiFileReadResult
{
    MidiFileSong song;
    std::string error;

    bool ok() const { return error.empty(); }
};

// A strict reader of Standard MIDI Files of format 0 and 1, with metrical or SMPTE timing.
// A malformed file gives an error text; nothing is allocated from a count in the file.
class MidiFileReader
{
public:
    static constexpr std::uintmax_t maxFileSize = 16u * 1024u * 1024u;

    static MidiFileReadResult readFile(const std::filesystem::path& path);
    static MidiFileReadResult readBytes(const uint8_t* data, size_t size);
};
