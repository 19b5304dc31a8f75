#pragma once

#include <cstdint>

#include "soundfont/sfz/SfzRegion.h"

// The stereo image (last pan, width and position of the region) on the two zones of a
// stereo sample pair: index 0 is the zone of the left sample, 1 that of the right.
struct SfzStereoPlacement
{
    int16_t attenuation[2] = {0, 0}; // generator 48, centibels
    int16_t pan[2] = {0, 0};         // generator 17, tenths of a percent
};

SfzStereoPlacement sfzStereoPlacement(const SfzRegion& region);

// Generator 17 of a mono zone from an SFZ pan: clamped to -100..100, then times 5
// truncated toward zero, as the stereo path limits it.
int16_t sfzMonoPan(double pan);
