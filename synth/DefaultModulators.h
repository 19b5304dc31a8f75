#pragma once

#include "soundfont/SynthModulator.h"

// The built-in default modulator sets: 0 (velocity lowers the cutoff only below 64),
// 1 (the set in use: velocity always lowers the cutoff) and 2 (no velocity-to-cutoff).
// Any other set number gives set 1. The sets are constant data, never built at run time.
const SynthModulator* getDefaultModulators(int set, int& count);
