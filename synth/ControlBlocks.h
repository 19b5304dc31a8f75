#pragma once

#include <cmath>

// Envelopes and LFOs count time in control blocks of 64 output frames.

// The most blocks any stage or delay may last (about 16 days at 48 kHz): key scaling and
// extreme generator values can ask for more, and the count must fit an unsigned with room
// to spare.
inline constexpr unsigned maxControlBlocks = 1u << 30;

// A duration in blocks, truncated; negative and NaN give 0, too large gives the maximum.
inline unsigned toControlBlocks(double blocks)
{
    if (!(blocks > 0.0))
        return 0;
    if (blocks >= maxControlBlocks)
        return maxControlBlocks;
    return static_cast<unsigned>(blocks);
}
