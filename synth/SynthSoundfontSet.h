#pragma once

#include <atomic>
#include <memory>

#include "synth/ISynthSoundfonts.h"

class Synth;

// Owns the loaded soundfonts on behalf of the synthesiser. A slot goes free -> active
// (addSoundfont) -> release requested (requestRelease, audio thread) -> releasable (once no voice
// plays it, updateReleases, audio thread) -> free (freeReleased). The audio thread only reads
// slots and moves their state word; it never drops a reference, so it never destroys a soundfont.
//
// addSoundfont and freeReleased run on other threads and must be serialised by the caller
// (the engine mutex); requestRelease, updateReleases and getSoundfont run on the audio thread.
class SynthSoundfontSet final : public ISynthSoundfonts
{
public:
    enum State : int
    {
        freeSlot = 0,
        active = 1,
        releaseRequested = 2,
        releasable = 3,
    };

    // A capacity below 2 gives one slot.
    explicit SynthSoundfontSet(int capacity);
    ~SynthSoundfontSet() override;
    SynthSoundfontSet(const SynthSoundfontSet&) = delete;
    SynthSoundfontSet& operator=(const SynthSoundfontSet&) = delete;

    // The first free slot, or -1 (the reference is dropped) when every slot is busy.
    int addSoundfont(std::shared_ptr<const ISynthSoundfont> soundfont);
    // Active -> release requested; any other slot or index is left alone.
    void requestRelease(int index);
    // Release requested -> releasable for every slot the synthesiser no longer plays.
    void updateReleases(Synth& synth);
    // Drops the soundfonts of releasable slots and frees them; returns how many.
    int freeReleased();

    const ISynthSoundfont* getSoundfont(int index) const override;

    int capacity() const { return slotCount; }
    // The state of a slot, or -1 for an index outside the table.
    int state(int index) const;

private:
    struct Slot
    {
        std::atomic<int> state{freeSlot};
        std::shared_ptr<const ISynthSoundfont> owner;
        const ISynthSoundfont* soundfont = nullptr;
    };

    bool inside(int index) const { return index >= 0 && index < slotCount; }

    int slotCount;
    std::unique_ptr<Slot[]> slots;
};
