// Feeds arbitrary bytes as an SFZ file to the whole import, from a folder that holds a mono
// and a stereo sample file (the stereo one with a loop) and an includable file, and checks
// that the model it builds is consistent.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unistd.h>

#include "soundfont/SynthSoundfontFile.h"
#include "tests/support/SfzFixture.h"
#include "tests/support/TestPaths.h"
#include "tests/support/TextFiles.h"

namespace
{
const std::string& inputPath()
{
    // Built once per process; the process id in the folder name keeps parallel fuzzing processes
    // from sharing files.
    static const std::string path = [] {
        const auto folder =
            testpaths::freshTempFolder("fuzz_sfzimport-" + std::to_string(::getpid()));
        sfzfixture::writeSample(folder / "a.wav", {.frames = 64});
        sfzfixture::writeSample(folder / "Sub" / "Stereo.wav",
                                {.channels = 2, .frames = 48, .hasInstrument = true,
                                 .baseNote = 50, .detune = 9, .loops = {{8, 40}}});
        // Names the stereo sample as "sub/stereo.WAV", which differs in letter case from the file
        // written as "Sub/Stereo.wav".
        testfiles::writeTextFile(folder / "part.sfz", "<region> sample=sub/stereo.WAV key=c#4\n");
        return (folder / "input.sfz").string();
    }();
    return path;
}

void check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

void checkZone(const ISynthZone* zone, int sampleCount, bool inInstrument)
{
    check(zone != nullptr);
    const uint8_t* flags = zone->generatorFlags();
    const AttributeValue* values = zone->generatorValues();
    // Following SF2 generator numbering, 43 and 44 are the key and velocity ranges; when set, both
    // ends must stay within 0 to 127.
    for (const int range : {43, 44})
        if (flags[range])
            check(values[range].rangeLow() <= 127 && values[range].rangeHigh() <= 127);
    // Generator 53, the sample link, is checked only in instrument zones, where it must index an
    // existing sample.
    if (inInstrument && flags[53])
        check(values[53].asUnsigned16() < sampleCount);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string& path = inputPath();
    // Each run overwrites the same input file, and the fixture files around it stay in place.
    testfiles::writeTextFile(path, std::string_view(reinterpret_cast<const char*>(data), size));

    std::string error;
    const auto model = SynthSoundfontFile::loadSfz(path, error, 1);
    // Exactly one of the two holds: either a model comes back, or the error text is set.
    check((model == nullptr) != error.empty());
    if (!model)
        return 0;

    // The import yields a single preset with one zone per instrument.
    check(model->presetCount() == 1);
    const ISynthInstPrst* preset = model->presetAt(0);
    check(preset->zoneCount() == model->instrumentCount());
    for (int i = 0; i < preset->zoneCount(); ++i)
    {
        checkZone(preset->zone(i), model->sampleCount(), false);
        // Generator 41 of preset zone i must point to instrument i, so the zones follow the
        // instruments in order.
        check(preset->zone(i)->generatorValues()[41].asUnsigned16() == i);
    }
    for (int i = 0; i < model->instrumentCount(); ++i)
    {
        const ISynthInstPrst* instrument = model->instrumentAt(i);
        checkZone(instrument->globalZone(), model->sampleCount(), true);
        for (int z = 0; z < instrument->zoneCount(); ++z)
            checkZone(instrument->zone(z), model->sampleCount(), true);
    }
    for (int i = 0; i < model->sampleCount(); ++i)
    {
        int length = 0;
        int16_t* data16 = nullptr;
        uint8_t* data24 = nullptr;
        model->sample(i)->getData(length, data16, data24, false);
        // A nonzero length must come with sample data.
        check(length >= 0 && (length == 0 || data16 != nullptr));
        // Root keys stay within the MIDI range.
        check(model->sample(i)->rootKey() <= 127);
    }
    return 0;
}
