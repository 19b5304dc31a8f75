#pragma once

#include <cstddef>
#include <cstdint>

#include "synth/MidiInterfaces.h"
#include "synth/MidiState.h"

// Parses raw MIDI channel messages into listener calls and keeps the MIDI state that the
// voices read: controllers with their defaults, bend and bend range, pressures, the selected
// (N)RPN, keys down, sustain and sostenuto with the note-offs they hold back, and MPE zones.
// Audio thread only: nothing here allocates, locks or throws.
class MidiProcessor final : public IMidiValues
{
public:
    static constexpr int channelCount = 16;
    static constexpr int omniChannel = -1;
    static constexpr int lowerZone = 0;
    static constexpr int upperZone = 1;

    MidiProcessor();

    // The listener is not owned; attach it before the first message and keep it while
    // messages flow. Null treats every event as refused.
    void setListener(IMidiListener* newListener) { listener = newListener; }
    IMidiListener* getListener() const { return listener; }

    // One complete channel message; the first byte is the status byte.
    void processMessage(const uint8_t* data, size_t size);

    // Built-in defaults back on every record; controllers the user has not moved follow them.
    void resetControllers();
    // Panic reset of every record (defaults from setControllerDefault are kept). Silent.
    void reset();
    void setMpeEnabled(bool enabled);
    bool isMpeEnabled() const { return mpeEnabled; }
    // The start value of a controller that a soundfont's modulators read:
    // 64 when bipolar, else 127 when negative, else 0.
    void setControllerDefault(int cc, bool bipolar, bool negative);

    int getController(int channel, int cc) const override;
    float getPitchBend(int channel) const override;
    float getPitchBendRange(int channel) const override;
    int getChannelPressure(int channel) const override;
    int getPolyPressure(int channel, int key) const override;

    // Read access to the records; channel is -1 (omni) to 15.
    const MidiChannelState& getChannelState(int channel) const;
    const MidiNoteState& getNoteState(int channel) const;
    const MpeZone& getMpeZone(int zone) const { return mpeZones[zone == upperZone ? 1 : 0]; }

private:
    void noteOn(int channel, int key, int velocity);
    void noteOff(int channel, int key);
    void polyPressure(int channel, int key, int value);
    void channelPressure(int channel, int value);
    void programChange(int channel, int program);
    void controlChange(int channel, int cc, int received);
    void pedal(int channel, int cc, bool down);
    void parameterEvent(int channel, int number, int value, bool isRpn, int kind);
    void pitchBend(int channel, float bend);

    bool configureMpeZone(int channel, int number, int value, bool isRpn, int kind);
    bool setMpeBendRange(int channel, int number, int value, bool isRpn, int kind);
    void updateZoneChannels(int zone, bool notify);
    void updateZone(int channel, bool notify);
    // Zone of a channel 0 to 15: lowerZone, upperZone, or -1 for none.
    int zoneOf(int channel) const;
    bool isMaster(int channel) const;

    void installBuiltInDefaults();

    MidiChannelState& channelRecord(int channel) { return channels[channel + 1]; }
    MidiNoteState& noteRecord(int channel) { return notes[channel + 1]; }

    IMidiListener* listener = nullptr;
    MidiChannelState channels[channelCount + 1];
    MidiNoteState notes[channelCount + 1];
    bool mpeEnabled = false;
    MpeZone mpeZones[2];
    float mpeRawPitchBend[channelCount] = {};
};
