// DLS waves from untrusted bytes: the LIST "wave" at offset 0 is rebuilt as a WAVE image
// and read through libsndfile.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "soundfont/DlsWave.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Sf2Reader::MemorySource source(reinterpret_cast<const char*>(data), size);
    uint32_t frames = 0;
    uint16_t channels = 0;
    int32_t sampleRate = 0;
    readDlsWaveInfo(source, 0, frames, channels, sampleRate);
    std::unique_ptr<int16_t[]> data16;
    std::unique_ptr<uint8_t[]> data24;
    uint32_t length = 0;
    readDlsWaveChannel(source, 0, 1, data16, data24, length);
    return 0;
}
