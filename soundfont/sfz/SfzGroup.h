#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "soundfont/sfz/SfzOpcode.h"
#include "soundfont/sfz/SfzRegion.h"
#include "soundfont/sfz/SfzSampleFiles.h"

// One <group>, or the implicit group a <region> before any <group> opens. Its own opcodes
// are those read before its first region.
struct SfzGroup : SfzRegion
{
    std::vector<SfzRegion> regions;
    std::string label; // group_label; names the instrument

    // name is lowered; options may be null.
    void addOpcode(const std::string& name, const std::string& value,
                   const SfzParseOptions* options);
    void addRegion();

    // Readies the group for conversion, every step below in order: the global opcodes it
    // lacks, per-region values moved down, missing samples dropped, partial modulation
    // sets completed, and the folds the conversion relies on.
    void prepare(const SfzRegion& globalLevel, SfzSampleFinder& finder);

    // Copies each global opcode whose id the group lacks; of equal ids the first wins.
    void inheritOpcodes(const SfzRegion& globalLevel);
    // Gives the group's last opcode of the id to the regions without one, then drops the
    // id from the group.
    void moveOpcodeToRegions(int id);
    void completeModulationSets();
    // A region setting some members of a set gets the group's values of the others.
    void completeOpcodeSet(std::initializer_list<int> members);
    // Hands a key-scaled time, with the base time it goes with, down to the regions.
    void moveKeyScaledTimeToRegions(int scaledId, int timeId);
    void applySampleDetune(SfzSampleFinder& finder);
    // Raises volumes by the amplitude LFO depth.
    void applyAmpLfoDepth();
    void removeRegionsWithoutSample(SfzSampleFinder& finder);
    void removeUnsupportedFilters();
    void applyFilterKeyTracking();
    // The loudest last volume of the group and its regions; a list without one counts 0.
    double maxVolume() const;
    // Whether the group plays on MIDI channel 10 alone.
    bool isDrumGroup() const;
    void shiftVolume(double dB);
};
