#include "soundfont/sfz/SfzStereoPlacement.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

#include "soundfont/sfz/SfzOpcode.h"

namespace
{
// Half away from zero, within 16 bits; NaN gives 0.
int16_t round16(double value)
{
    if (std::isnan(value))
        return 0;
    return static_cast<int16_t>(std::round(std::clamp(value, -32768.0, 32767.0)));
}

double clampFinite(double value, double low, double high)
{
    return std::isnan(value) ? 0.0 : std::clamp(value, low, high);
}

// A gain at or below zero (cos of a hair past a right angle) is silence, not NaN.
int16_t centibels(float gain)
{
    if (!(gain > 0.0f))
        return INT16_MAX;
    return round16(std::log10(gain) * 20.0 * -10.0 / 0.4);
}
} // namespace

SfzStereoPlacement sfzStereoPlacement(const SfzRegion& region)
{
    bool swapped = false;
    double spread = 1.0; // 1: the channels stay apart, 0: both in the middle
    if (const SfzOpcode* width = region.lastOpcode(SfzOpcodeId::width))
    {
        const double w = clampFinite(width->realValue, -100.0, 100.0);
        swapped = w < 0.0;
        spread = std::abs(w) / 100.0;
    }
    double middle = 0.5; // position on a 0 (left) to 1 (right) scale
    if (const SfzOpcode* position = region.lastOpcode(SfzOpcodeId::position))
        middle = position->realValue < -100.0 ? 0.0 : (clampFinite(position->realValue, -100.0, 100.0) + 100.0) / 200.0;
    const double near = (1.0 - spread) * middle;
    const double far = 1.0 - (1.0 - middle) * (1.0 - spread);

    float gainNear = 0.70710677f;
    float gainFar = 0.70710677f;
    if (const SfzOpcode* pan = region.lastOpcode(SfzOpcodeId::pan))
    {
        const double angle = std::numbers::pi / 400.0 * clampFinite(pan->realValue + 100.0, 0.0, 200.0);
        gainNear = static_cast<float>(std::cos(angle));
        gainFar = static_cast<float>(std::sin(angle));
    }

    SfzStereoPlacement placement;
    const int first = swapped ? 1 : 0;
    placement.attenuation[first] = centibels(gainNear);
    placement.pan[first] = round16(1000.0 * (near - 0.5));
    placement.attenuation[1 - first] = centibels(gainFar);
    placement.pan[1 - first] = round16(1000.0 * (far - 0.5));
    return placement;
}

int16_t sfzMonoPan(double pan)
{
    return static_cast<int16_t>(clampFinite(pan, -100.0, 100.0) * 5.0);
}
