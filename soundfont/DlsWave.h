#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "soundfont/Sf2Reader.h"

// The waves of a DLS file, read through libsndfile: each LIST "wave" is rebuilt as a
// standalone RIFF WAVE image, so every encoding the library reads is accepted.

// Result codes of the wave readers.
namespace DlsWaveResult
{
constexpr int ok = 0;
constexpr int noWave = 1;     // no usable LIST "wave" at the offset
constexpr int unreadable = 2; // libsndfile does not open the image
} // namespace DlsWaveResult

// Builds the RIFF WAVE image of the LIST "wave" at offset: its "fmt ", "fact" and "data"
// chunks, in that order, each cut to the list's end. False when the list is not a wave
// or lacks "fmt " or "data".
bool extractDlsWave(Sf2Reader::Source& source, uint32_t offset, std::string& image);

// Frame count, channels and rate of the wave at offset; the out values are left alone
// unless the result is ok.
int readDlsWaveInfo(Sf2Reader::Source& source, uint32_t offset, uint32_t& frames, uint16_t& channels,
                    int32_t& sampleRate);

// One channel of the wave at offset (channel 0 when it has no such channel) as the model
// keeps sample data. On ok the arrays hold length values (both null for an empty wave).
int readDlsWaveChannel(Sf2Reader::Source& source, uint32_t offset, uint16_t channel,
                       std::unique_ptr<int16_t[]>& data16, std::unique_ptr<uint8_t[]>& data24, uint32_t& length);
