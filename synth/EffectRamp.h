#pragma once

#include <algorithm>
#include <cmath>

// A chorus or reverb setting that glides to each new target over 2048 frames, so that a
// change of level or depth does not click. The glide itself is the effect's own.
inline constexpr double effectRampFrames = 2048.0;

// Aims the glide of current at x, held to 0..1 (a chorus depth above 1 would read outside its
// line, a level outside 0..1 would amplify); a NaN changes nothing, and the same target again
// keeps the glide that is under way.
inline void setRampTarget(double x, double current, double& target, double& step)
{
    if (std::isnan(x))
        return;
    x = std::clamp(x, 0.0, 1.0);
    if (x == target)
        return;
    target = x;
    step = std::fabs(x - current) / effectRampFrames;
}
