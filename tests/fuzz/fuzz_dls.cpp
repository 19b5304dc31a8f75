// DLS files from untrusted bytes, through the whole in-memory load: the reader, the import
// into a builder, the articulation and the model with its wave data. The model is then
// walked the way the synthesiser reads it.
#include <cstddef>
#include <cstdint>

#include "soundfont/SynthSoundfontFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Sf2Reader::MemorySource source(reinterpret_cast<const char*>(data), size);
    std::string error;
    const auto model = SynthSoundfontFile::loadDls(source, "", error);
    if (!model)
        return 0;
    volatile int sink = 0;
    for (int p = 0; p < model->presetCount(); ++p)
        sink = sink + model->preset(p)->zoneCount();
    for (int i = 0; i < model->instrumentCount(); ++i)
    {
        const ISynthInstPrst* instrument = model->instrument(i);
        for (int z = 0; z < instrument->zoneCount(); ++z)
            for (int m = 0; m < instrument->zone(z)->modulatorCount(); ++m)
                sink = sink + instrument->zone(z)->modulator(m)->amount;
    }
    for (int s = 0; s < model->sampleCount(); ++s)
    {
        int length = 0;
        int16_t* data16 = nullptr;
        uint8_t* data24 = nullptr;
        model->sample(s)->getData(length, data16, data24, false);
        if (length > 0)
            sink = sink + data16[length - 1] + (data24 ? data24[length - 1] : 0);
    }
    return 0;
}
