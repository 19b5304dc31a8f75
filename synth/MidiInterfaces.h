#pragma once

// The two interfaces between the MIDI processor and the rest of the synthesiser.
// Channels are -1 for the omni state or 0 to 15.

// Read side of the current MIDI state, used by the modulator sources of the voices.
class IMidiValues
{
public:
    virtual ~IMidiValues() = default;
    virtual int getController(int channel, int cc) const = 0;
    virtual float getPitchBend(int channel) const = 0;      // -1 to just under +1
    virtual float getPitchBendRange(int channel) const = 0; // semitones
    virtual int getChannelPressure(int channel) const = 0;
    virtual int getPolyPressure(int channel, int key) const = 0;
};

// Stand-by MIDI state while no processor is attached: everything reads 0.
class DummyMidiDevice final : public IMidiValues
{
public:
    int getController(int, int) const override { return 0; }
    float getPitchBend(int) const override { return 0.0f; }
    float getPitchBendRange(int) const override { return 0.0f; }
    int getChannelPressure(int) const override { return 0; }
    int getPolyPressure(int, int) const override { return 0; }
};

enum class MidiParameterKind : int
{
    selected = 2,
    dataMsb = 3,
    dataMsbLsb = 4,
    increment = 5,
    decrement = 6,
};

// Receiver of parsed MIDI events. Each operation answers whether it consumed the event;
// a refused event is recorded in the omni state and passed again with channel -1.
class IMidiListener
{
public:
    virtual ~IMidiListener() = default;
    virtual bool processKey(int channel, int key, int velocity) = 0; // velocity 0 = note off
    virtual bool retriggerKey(int channel, int key, int velocity) = 0;
    virtual bool processPolyPressure(int channel, int key, int value) = 0;
    virtual bool processChannelPressure(int channel, int value) = 0;
    virtual bool processController(int channel, int cc, int value) = 0;
    virtual bool processPitchBend(int channel, float bend) = 0;
    virtual bool processProgramChange(int channel, int bank, int program) = 0;
    virtual bool processParameter(int channel, int number, int value, bool isRpn, int kind) = 0;
};
