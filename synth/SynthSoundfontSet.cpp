/*
 * Keeps each loaded soundfont in a slot with an atomic state word. The audio thread can read and
 * retire slots without dropping references, while other threads add and free them.
 */
#include "synth/SynthSoundfontSet.h"

#include <utility>

#include "synth/Synth.h"

SynthSoundfontSet::SynthSoundfontSet(int capacity)
    : slotCount(capacity < 2 ? 1 : capacity), slots(std::make_unique<Slot[]>(std::size_t(slotCount)))
{
}

SynthSoundfontSet::~SynthSoundfontSet()
{
    for (int i = slotCount - 1; i >= 0; --i)
    {
        slots[i].soundfont = nullptr;
        slots[i].owner.reset();
    }
}

int SynthSoundfontSet::addSoundfont(std::shared_ptr<const ISynthSoundfont> soundfont)
{
    for (int i = 0; i < slotCount; ++i)
    {
        Slot& slot = slots[i];
        if (slot.state.load(std::memory_order_acquire) != freeSlot)
            continue;
        slot.soundfont = soundfont.get();
        slot.owner = std::move(soundfont);
        // The pointers are written before the release store of active, so a reader that sees
        // active through getSoundfont's acquire load also sees them.
        slot.state.store(active, std::memory_order_release);
        return i;
    }
    return -1;
}

void SynthSoundfontSet::requestRelease(int index)
{
    if (!inside(index))
        return;
    int expected = active;
    // Only an active slot moves; a repeated request or a free slot is left unchanged.
    slots[index].state.compare_exchange_strong(expected, releaseRequested, std::memory_order_acq_rel);
}

void SynthSoundfontSet::updateReleases(Synth& synth)
{
    for (int i = 0; i < slotCount; ++i)
        if (slots[i].state.load(std::memory_order_acquire) == releaseRequested && !synth.isSoundfontUsed(i))
            slots[i].state.store(releasable, std::memory_order_release);
}

int SynthSoundfontSet::freeReleased()
{
    int freed = 0;
    for (int i = 0; i < slotCount; ++i)
    {
        Slot& slot = slots[i];
        if (slot.state.load(std::memory_order_acquire) != releasable)
            continue;
        slot.soundfont = nullptr;
        slot.owner.reset();
        // The reference is dropped before the slot is marked free, so addSoundfont never finds a
        // free slot still holding one.
        slot.state.store(freeSlot, std::memory_order_release);
        ++freed;
    }
    return freed;
}

const ISynthSoundfont* SynthSoundfontSet::getSoundfont(int index) const
{
    if (!inside(index) || slots[index].state.load(std::memory_order_acquire) != active)
        return nullptr;
    return slots[index].soundfont;
}

int SynthSoundfontSet::state(int index) const
{
    return inside(index) ? slots[index].state.load(std::memory_order_acquire) : -1;
}
