#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

// Writes small Standard MIDI Files for tests: tracks of raw events with their delta times.
class SmfTrackBuilder
{
public:
    // Delta time, then the event's bytes exactly as given (so running status can be written).
    SmfTrackBuilder& event(uint32_t delta, std::initializer_list<uint8_t> bytes);
    SmfTrackBuilder& tempo(uint32_t delta, uint32_t microsPerQuarter);
    SmfTrackBuilder& endOfTrack(uint32_t delta = 0);
    const std::vector<uint8_t>& bytes() const { return data; }

    static void appendNumber(std::vector<uint8_t>& out, uint32_t value); // variable-length

private:
    std::vector<uint8_t> data;
};

// MThd with the given fields, then one MTrk chunk per track.
std::vector<uint8_t> buildSmf(int format, uint16_t division, const std::vector<SmfTrackBuilder>& tracks);
// The same with a track count in the header that may differ from the tracks given.
std::vector<uint8_t> buildSmf(int format, int declaredTracks, uint16_t division,
                              const std::vector<SmfTrackBuilder>& tracks);
