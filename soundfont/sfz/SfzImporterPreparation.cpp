/*
 * Prepares every group, then hands the loudest positive maximum volume to each group's
 * shiftVolume. Reports whether all groups are drum groups, which is true when there are none.
 */
#include <algorithm>

#include "soundfont/sfz/SfzImporter.h"

bool SfzImporter::prepareGroups(SfzSampleFinder& finder)
{
    double loudest = 0.0;
    bool allDrums = true;
    for (SfzGroup& group : groups)
    {
        group.prepare(globalLevel, finder);
        loudest = std::max(loudest, group.maxVolume());
        allDrums = allDrums && group.isDrumGroup();
    }
    if (loudest > 0.0)
        for (SfzGroup& group : groups)
            group.shiftVolume(loudest);
    return allDrums;
}
