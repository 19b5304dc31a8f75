#pragma once

#include <array>

#include "soundfont/SynthModulator.h"

// The modulators every DLS instrument carries: velocity to cutoff and CC1 / channel pressure
// to vibrato switched off (amount 0), reverb and chorus sends by CC91 and CC93 at full scale.
const std::array<SynthModulator, 5>& getDlsDefaultModulators();

// True for a modulator the synthesiser already applies by default (set 1, same amount), so
// the zone need not carry it. Modulators that override a DLS default are never dropped.
bool isSynthDefaultModulator(const SynthModulator& modulator);
