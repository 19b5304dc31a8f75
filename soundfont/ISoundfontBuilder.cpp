#include "soundfont/ISoundfontBuilder.h"

#include <algorithm>

int nearestFreePresetNumber(int preset, const std::function<bool(int)>& isFree)
{
    // Outside 0 to 127 the nearest candidates are the range's ends, in the same order as
    // counting from the request itself, so start there.
    const int start = std::clamp(preset, 0, 127);
    for (int d = 0; d <= 127; ++d)
    {
        if (start + d <= 127 && isFree(start + d))
            return start + d;
        if (start - d >= 0 && isFree(start - d))
            return start - d;
    }
    return -1;
}

int ISoundfontBuilder::closestAvailablePreset(int bank, int preset)
{
    return nearestFreePresetNumber(preset, [this, bank](int candidate) { return isPresetAvailable(bank, candidate); });
}
