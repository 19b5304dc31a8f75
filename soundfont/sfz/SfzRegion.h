#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "soundfont/ElementId.h"
#include "soundfont/SynthModulator.h"
#include "soundfont/sfz/SfzOpcode.h"

class ISoundfontBuilder;
class SfzSampleFinder;

// The opcode list of one <region>, of a group's own level or of the <global> level.
struct SfzRegion
{
    // In the order read or added; readers wanting one value take the last of an id.
    std::vector<SfzOpcode> opcodes;
    // Empty after parsing; filled when the opcodes become generators.
    std::vector<SynthModulator> modulators;

    bool holds(int id) const;
    // The last opcode with the id, or null.
    const SfzOpcode* lastOpcode(int id) const;
    // The last opcode of every id alone: the same answers to every question about last
    // values, each within a scan of a few dozen opcodes however long the list is.
    static SfzRegion lastOpcodesOf(const std::vector<SfzOpcode>& list);
    // The last value of the id as an integer or a real; fallback when the list has none.
    int lastInt(int id, int fallback = 0) const;
    double lastReal(int id, double fallback = 0.0) const;
    // Appends an opcode with the id and only the one field set.
    void appendInt(int id, int value);
    void appendReal(int id, double value);
    void appendText(int id, const std::string& text);

    void removeOpcode(int id);
    // The text of the last opcode with the id; empty when there is none.
    std::string getOpcodeText(int id) const;
    // Lowers every volume by dB; a list without one gets a volume of -dB.
    void shiftVolume(double dB);
    // Lowers every tune by cents; a list without one gets defaultTune - cents.
    void shiftTune(int cents, int defaultTune);
    // A trigger of "release" or longer text beginning with it.
    bool triggersOnRelease() const;

    // Whether the last sample names an existing entry below the SFZ folder, letter case
    // ignored where the exact path does not exist.
    bool sampleFileExists(SfzSampleFinder& finder) const;
    // Raises the tune by the detune the sample file declares (groupTune when it has none).
    void applySampleDetune(SfzSampleFinder& finder, int groupTune);
    // Drops the filter of a list whose fil_type is one the synthesiser cannot play.
    void removeUnsupportedFilter();
    // Regions lose their key tracking; a group's cutoff becomes the one at key 64.
    void applyFilterKeyTracking(bool isRegion);

    // The builder samples standing for the region's sample file, in channel order, adding
    // them unless an earlier region did. sampleId is overwritten (kind 1, last index).
    std::vector<int> addSample(ISoundfontBuilder& builder, ElementId& sampleId,
                               SfzSampleFinder& finder) const;
    // Makes end and loop opcodes offsets from the sample's own end and loop, and sets the
    // loop mode the file and the trigger imply.
    void applySampleLoop(uint32_t loopStart, uint32_t loopEnd, uint32_t length);

    // Appends unless the list already holds one with the same source, amount source,
    // transform and destination: the first one stays, whatever its amount.
    void addModulator(const SynthModulator& modulator)
    {
        for (const SynthModulator& held : modulators)
            if (held.source == modulator.source && held.amountSource == modulator.amountSource
                && held.transform == modulator.transform && held.destination == modulator.destination)
                return;
        modulators.push_back(modulator);
    }
};
