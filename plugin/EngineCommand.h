#pragma once

#include <cstdint>

class SynthSoundfontFile;

// One entry of the engine's queue to the audio thread. Plain data, copied by value, so that
// the audio thread never touches a reference count. A default entry is a panic.
struct EngineCommand
{
    enum Type : int32_t
    {
        switchSoundfont = 0,
        setPresets = 1,
        panic = 2,
    };

    static constexpr int channelCount = 16;

    int32_t type = panic;
    // Slot of the soundfont slot table; -1 for none.
    int32_t soundfontIndex = -1;
    bool mpe = false;
    // The soundfont being switched in (switchSoundfont only); owned by the engine and the slot.
    const SynthSoundfontFile* soundfont = nullptr;
    // Preset key per MIDI channel (bank * 128 + program); -1 follows program changes.
    int32_t presets[channelCount] = {};
};
