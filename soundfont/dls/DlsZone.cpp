/*
 * Writes a frame offset into fine and coarse address generators: 70000 sets coarse 2 and fine
 * 4464, while 32768 sets coarse 1 only.
 */
#include "soundfont/dls/DlsZone.h"

#include <algorithm>

void DlsZone::setAddressOffset(int fineGenerator, int coarseGenerator, int64_t offset)
{
    if (offset < -32767 || offset > 32767)
        generators[coarseGenerator] = static_cast<int16_t>(std::clamp<int64_t>(offset / 32768, -32767, 32767));
    if (offset % 32768 != 0)
        generators[fineGenerator] = static_cast<int16_t>(offset % 32768);
}
