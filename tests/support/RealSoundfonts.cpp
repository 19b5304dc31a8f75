/*
 * Gives every test in the process the same loaded TimGM6mb model, parsed once on first use.
 */
#include "tests/support/RealSoundfonts.h"

#include <stdexcept>
#include <string>

#include "soundfont/Sf2Reader.h"
#include "soundfont/SynthSoundfontFile.h"
#include "tests/support/TestPaths.h"

std::shared_ptr<const SynthSoundfontFile> timGm6mbSoundfont()
{
    // The static is initialised only on the first call, thread-safely; if loading throws, it stays
    // uninitialised and the next call tries again.
    static const std::shared_ptr<const SynthSoundfontFile> font = [] {
        Sf2Reader::FileSource source(testpaths::timGm6mb());
        std::string error;
        std::shared_ptr<const SynthSoundfontFile> loaded = SynthSoundfontFile::loadSf2(source, error);
        if (!loaded)
            throw std::runtime_error("TimGM6mb.sf2: " + error);
        return loaded;
    }();
    return font;
}
