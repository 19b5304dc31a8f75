/*
 * Keeps the five modulators given to every DLS instrument and tells which modulators match the
 * synthesiser's own set-1 defaults exactly, so a zone may leave them out. Comparison uses
 * sameModulatorKey, which ignores amount and index.
 */
#include "soundfont/dls/DlsDefaultModulators.h"

#include "soundfont/dls/DlsArticulation.h"
#include "synth/DefaultModulators.h"
#include "synth/Generators.h"
#include "synth/ModulatorSources.h"

namespace
{
// Only source, destination and amount vary; the remaining fields are 0.
constexpr SynthModulator linearFrom(uint16_t sourceWord, int destination, int16_t amount)
{
    return SynthModulator{sourceWord, uint16_t(destination), 0, 0, amount, 0};
}

constexpr std::array<SynthModulator, 5> kDlsDefaults = {
    linearFrom(SourceWord::make(0, false, true, false, source::velocity), gen::initialFilterFc, 0),
    linearFrom(SourceWord::make(0, false, false, true, 1), gen::vibLfoToPitch, 0),
    linearFrom(SourceWord::make(0, false, false, false, source::channelPressure), gen::vibLfoToPitch, 0),
    linearFrom(SourceWord::make(0, false, false, true, 91), gen::reverbEffectsSend, 1000),
    linearFrom(SourceWord::make(0, false, false, true, 93), gen::chorusEffectsSend, 1000),
};
} // namespace

const std::array<SynthModulator, 5>& getDlsDefaultModulators() { return kDlsDefaults; }

bool isSynthDefaultModulator(const SynthModulator& modulator)
{
    // Checked before the synthesiser's set, so a modulator with a DLS default's key is kept even
    // if it also equals a synthesiser default.
    for (const SynthModulator& dlsDefault : kDlsDefaults)
        if (sameModulatorKey(dlsDefault, modulator))
            return false;
    int count = 0;
    const SynthModulator* synthDefaults = getDefaultModulators(1, count);
    // A match needs both the same key and the same amount; a differing amount changes the sound,
    // so that modulator stays.
    for (int i = 0; i < count; ++i)
        if (sameModulatorKey(synthDefaults[i], modulator) && synthDefaults[i].amount == modulator.amount)
            return true;
    return false;
}
