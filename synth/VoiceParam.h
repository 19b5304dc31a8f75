#pragma once

#include <atomic>
#include <cstdint>

#include "synth/GeneratorSlot.h"
#include "synth/Generators.h"
#include "synth/ModulatorList.h"

class ISynthInstPrst;
class ISynthSample;
class ISynthZone;
class SynthContext;

// The generator and modulator state of one voice, refilled for every note from the preset
// zone, the instrument zone and their global zones. Control side: prepare and the MIDI entry
// points (under the synthesiser's mutex). Render side: updateModulators and current().
class VoiceParam
{
public:
    explicit VoiceParam(SynthContext* context);
    VoiceParam(const VoiceParam&) = delete;
    VoiceParam& operator=(const VoiceParam&) = delete;

    void prepare(int soundfontSlot, const ISynthInstPrst* preset, const ISynthZone* presetZone,
                 const ISynthInstPrst* instrument, const ISynthZone* instrumentZone,
                 const ISynthSample* sample, int channel, int key, int velocity, int kind = 0);
    // Re-evaluates both modulator lists and bumps the change counter.
    void updateModulators();

    // 141: the preset number; 52: fine tune plus the sample's pitch correction.
    int getInteger(int generator);
    double getReal(int generator);
    // 131 start, 133 end, 134 loop start, 135 loop end, in samples of the sample.
    int getPosition(int type);

    // The slot brought up to date with the change counter (refreshed at most once per change).
    const GeneratorSlot& current(int generator)
    {
        GeneratorSlot& slot = slots[generator];
        int counter = changeCounter.load(std::memory_order_relaxed);
        if (slot.snapshotCounter() != counter)
            slot.refresh(counter);
        return slot;
    }
    int currentInteger(int generator) { return current(generator).integer(); }
    float currentReal(int generator) { return current(generator).real(); }
    int changeCount() const { return changeCounter.load(std::memory_order_relaxed); }

    // MIDI updates: store the new source value and mark the modulators dirty when used.
    void setPolyPressure(int pressure);
    void setChannelPressure(int pressure);
    void setController(int number, int value);
    void setPitchBend(float bend);
    void setPitchBendRange(float semitones);
    // The render side takes the flag at the start of a block.
    bool takeModulatorsDirty() { return modulatorsDirty.exchange(0, std::memory_order_acquire) != 0; }

    SynthContext* synthContext() const { return context; }
    int channel() const { return channelNumber; }
    int key() const { return keyNumber; }
    int kind() const { return noteKind; }
    int soundfontSlot() const { return slotIndex; }
    int presetIndex() const { return presetIdx; }
    int presetNumber() const { return presetNum; }
    int pitchCorrection() const { return samplePitchCorrection; }
    const ModulatorList& instrumentModulators() const { return instrumentList; }
    const ModulatorList& presetModulators() const { return presetList; }

private:
    void initGenerators();
    void markDirty(bool used);
    int64_t sampleEnd();

    SynthContext* context;
    int8_t channelNumber = 0;
    int8_t keyNumber = 0;
    uint8_t noteKind = 0;
    int slotIndex = 0;
    int presetIdx = -1;
    int presetNum = -1;
    GeneratorSlot slots[gen::count];
    std::atomic<int> changeCounter{1};
    std::atomic<int> modulatorsDirty{0};
    ModulatorList instrumentList;
    ModulatorList presetList;
    int64_t sampleLength = 0;
    int64_t sampleLoopStart = 0;
    int64_t sampleLoopEnd = 0;
    int samplePitchCorrection = 0;
};
