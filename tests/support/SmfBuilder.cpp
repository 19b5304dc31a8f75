/*
 * Encodes Standard MIDI File bytes for tests. SmfTrackBuilder collects a track's events, each as a
 * variable-length delta time followed by the raw event bytes. buildSmf then writes the MThd header
 * with big-endian fields and wraps each track's bytes in an MTrk chunk with its length.
 */
#include "tests/support/SmfBuilder.h"

namespace
{
// Writes the low count bytes of value, most significant first.
void appendBigEndian(std::vector<uint8_t>& out, uint32_t value, int count)
{
    for (int i = count - 1; i >= 0; --i)
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}
} // namespace

void SmfTrackBuilder::appendNumber(std::vector<uint8_t>& out, uint32_t value)
{
    // Five 7-bit groups cover all 32 bits of value.
    uint8_t groups[5];
    int count = 0;
    do
    {
        groups[count++] = value & 0x7F;
        value >>= 7;
    } while (value != 0);
    while (count > 0)
    {
        --count;
        // Groups go out most significant first, with bit 7 set on all but the last. For example,
        // 200 becomes 0x81 0x48, and 0 becomes the single byte 0x00.
        out.push_back(static_cast<uint8_t>(groups[count] | (count > 0 ? 0x80 : 0)));
    }
}

SmfTrackBuilder& SmfTrackBuilder::event(uint32_t delta, std::initializer_list<uint8_t> bytes)
{
    appendNumber(data, delta);
    data.insert(data.end(), bytes);
    return *this;
}

SmfTrackBuilder& SmfTrackBuilder::tempo(uint32_t delta, uint32_t microsPerQuarter)
{
    // The tempo meta event is FF 51 03 followed by three big-endian bytes, so bits above 24 are
    // dropped; 500000 gives 07 A1 20.
    return event(delta, {0xFF, 0x51, 0x03, static_cast<uint8_t>(microsPerQuarter >> 16),
                         static_cast<uint8_t>(microsPerQuarter >> 8), static_cast<uint8_t>(microsPerQuarter)});
}

SmfTrackBuilder& SmfTrackBuilder::endOfTrack(uint32_t delta) { return event(delta, {0xFF, 0x2F, 0x00}); }

std::vector<uint8_t> buildSmf(int format, int declaredTracks, uint16_t division,
                              const std::vector<SmfTrackBuilder>& tracks)
{
    // The header length field is always 6.
    std::vector<uint8_t> out = {'M', 'T', 'h', 'd', 0, 0, 0, 6};
    appendBigEndian(out, static_cast<uint32_t>(format), 2);
    appendBigEndian(out, static_cast<uint32_t>(declaredTracks), 2);
    appendBigEndian(out, division, 2);
    for (const SmfTrackBuilder& track : tracks)
    {
        out.insert(out.end(), {'M', 'T', 'r', 'k'});
        appendBigEndian(out, static_cast<uint32_t>(track.bytes().size()), 4);
        out.insert(out.end(), track.bytes().begin(), track.bytes().end());
    }
    return out;
}

std::vector<uint8_t> buildSmf(int format, uint16_t division, const std::vector<SmfTrackBuilder>& tracks)
{
    // The declared track count is the number of tracks given.
    return buildSmf(format, static_cast<int>(tracks.size()), division, tracks);
}
