/*
 * Fills the 2049-entry sine table once, in a function-local static that C++ initialises only once
 * even when first calls race.
 */
#include "synth/ChorusSineTable.h"

#include <array>
#include <cmath>

const double* initChorusSineTable()
{
    static const std::array<double, kChorusSineTableSize + 1> table = [] {
        std::array<double, kChorusSineTableSize + 1> t{};
        for (int i = 0; i < kChorusSineTableSize; ++i)
            t[i] = std::sin(2.0 * 3.14159265358979323846 * i / kChorusSineTableSize);
        t[kChorusSineTableSize] = t[0];
        return t;
    }();
    return table.data();
}
