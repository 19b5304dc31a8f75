#pragma once

#include <cstdint>

// Per-channel records of the MIDI processor. One set exists per MIDI channel and one for the
// omni state that collects the events the listener refused.

inline constexpr int midiTableSize = 128;

// Controller, bend, pressure and parameter-selection state of one channel.
struct MidiChannelState
{
    int controllerValues[midiTableSize] = {};
    int controllerDefaults[midiTableSize] = {};
    bool controllerSetByUser[midiTableSize] = {};
    float pitchBend = 0.0f;        // -1.0 to +0.99987793
    float pitchBendRange = 2.0f;   // semitones; the fraction is cents / 100
    int channelPressure = 0;
    int polyPressure[midiTableSize] = {};
    uint8_t parameterMsb = 0;      // last CC 99 or CC 101
    uint8_t parameterLsb = 0;      // last CC 98 or CC 100
    uint8_t dataEntryMsb = 0;      // last CC 6
    bool parameterIsRpn = false;   // CC 101 or CC 100 came last among CC 98 to 101

    int selectedParameter() const { return parameterMsb * 128 + parameterLsb; }
};

// Which keys are down and which ones the pedals hold back.
struct MidiNoteState
{
    bool keyDown[midiTableSize] = {};
    bool sustained[midiTableSize] = {};
    bool sostenutoHeld[midiTableSize] = {};
    bool sustainPedal = false;
    bool sostenutoPedal = false;
};

// One MPE zone: member count (0 = off, at most 15) and the pitch-bend ranges in cents.
struct MpeZone
{
    int memberCount = 0;
    int masterRangeCents = 200;
    int memberRangeCents = 4800;

    bool operator==(const MpeZone&) const = default;
};
