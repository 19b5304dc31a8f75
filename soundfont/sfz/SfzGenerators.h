#pragma once

#include <vector>

#include "soundfont/ElementId.h"
#include "soundfont/ISoundfontBuilder.h"
#include "soundfont/sfz/SfzOpcode.h"
#include "soundfont/sfz/SfzRegion.h"

// Turns one opcode list, a group's own or a region's, into SF2 generators on target: an
// instrument (kind 2, its global zone) or an instrument zone (kind 4). The velocity and key
// tracking it finds grow the region's modulator list, and every modulator of that list is then
// written under target (SfzImporter::addModulatorToBuilder). Every generator value is saturated
// to 16 bits, key and velocity bytes to 0..127: an extreme value never wraps around.
// Pan, width and position are left to the caller (see SfzStereoPlacement.h).
void sfzToGenerators(SfzRegion& region, ISoundfontBuilder& builder, const ElementId& target,
                     int defaultModulatorSet);

// A *cc133 time grows with the key: time(key) = t + s * key / 127, t the last timeId value
// (0.001 s without one), s the last scaledId value. Writes base, the time in seconds at key 60,
// and keyScale, the slope in timecents per key, so that the SF2 rule
// base * 2^(-keyScale * (key - 60) / 1200) meets the time at both ends of the list's key span.
void sfzKeyScaledTime(const std::vector<SfzOpcode>& list, double& base, int& keyScale,
                      int scaledId, int timeId);
