// Reads fuzzer bytes as a Standard MIDI File. A file either fails with a text or gives
// channel messages in time order.

#include <cmath>
#include <cstddef>
#include <cstdint>

#include "tools/render/MidiFileReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const MidiFileReadResult result = MidiFileReader::readBytes(data, size);
    if (!result.ok())
    {
        if (!result.song.events.empty())
            __builtin_trap();
        return 0;
    }
    double previous = 0.0;
    for (const MidiFileEvent& event : result.song.events)
    {
        if (!std::isfinite(event.seconds) || event.seconds < previous || event.bytes[0] < 0x80
            || event.bytes[0] >= 0xF0 || (event.size != 2 && event.size != 3))
            __builtin_trap();
        previous = event.seconds;
    }
    if (result.song.lengthSeconds < previous)
        __builtin_trap();
    return 0;
}
