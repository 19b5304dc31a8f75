#include "soundfont/ISoundfontBuilder.h"

#include <algorithm>

int ISoundfontBuilder::closestAvailablePreset(int bank, int preset)
{
    const auto available = [this, bank](int candidate) {
        return candidate >= 0 && candidate <= 127 && isPresetAvailable(bank, candidate);
    };
    // Outside 0 to 127 the nearest candidates are the range's ends, in the same order as
    // counting from the request itself, so start there.
    const int start = std::clamp(preset, 0, 127);
    for (int d = 0; d <= 127; ++d)
    {
        if (available(start + d))
            return start + d;
        if (available(start - d))
            return start - d;
    }
    return -1;
}
