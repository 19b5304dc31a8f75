#pragma once

constexpr int kChorusSineTableSize = 2048;

// sin(2 pi i / 2048) for i = 0..2048 (the last entry repeats the first, for interpolation).
// Built by the first caller, thread-safely, and released at process exit.
const double* initChorusSineTable();
