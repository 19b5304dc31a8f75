#pragma once

#include <functional>
#include <iosfwd>
#include <vector>

#include "synth/MidiInterfaces.h"

// One call that a MIDI listener received, with the arguments that matter for its kind.
struct MidiListenerCall
{
    enum class Kind
    {
        key,
        retrigger,
        polyPressure,
        channelPressure,
        controller,
        pitchBend,
        programChange,
        parameter,
    };

    Kind kind = Kind::key;
    int channel = 0;
    int first = 0;      // key, cc, bank or parameter number
    int second = 0;     // velocity, value or program
    float bend = 0.0f;
    bool isRpn = false;
    int parameterKind = 0;

    bool operator==(const MidiListenerCall&) const = default;
};

void PrintTo(const MidiListenerCall& call, std::ostream* out);

namespace listenercall
{
MidiListenerCall key(int channel, int key, int velocity);
MidiListenerCall retrigger(int channel, int key, int velocity);
MidiListenerCall polyPressure(int channel, int key, int value);
MidiListenerCall channelPressure(int channel, int value);
MidiListenerCall controller(int channel, int cc, int value);
MidiListenerCall pitchBend(int channel, float bend);
MidiListenerCall programChange(int channel, int bank, int program);
MidiListenerCall parameter(int channel, int number, int value, bool isRpn, MidiParameterKind kind);
} // namespace listenercall

// Records every call in order. `consumes` decides each answer (all consumed by default), so a
// test can refuse chosen events and watch the omni fallback.
class RecordingMidiListener final : public IMidiListener
{
public:
    std::vector<MidiListenerCall> calls;
    std::function<bool(const MidiListenerCall&)> consumes = [](const MidiListenerCall&) { return true; };

    // Refuses every event of one channel, consumes the rest.
    void refuseChannel(int channel)
    {
        consumes = [channel](const MidiListenerCall& call) { return call.channel != channel; };
    }
    // The calls of one kind only, in order.
    std::vector<MidiListenerCall> callsOf(MidiListenerCall::Kind kind) const;

    bool processKey(int channel, int key, int velocity) override;
    bool retriggerKey(int channel, int key, int velocity) override;
    bool processPolyPressure(int channel, int key, int value) override;
    bool processChannelPressure(int channel, int value) override;
    bool processController(int channel, int cc, int value) override;
    bool processPitchBend(int channel, float bend) override;
    bool processProgramChange(int channel, int bank, int program) override;
    bool processParameter(int channel, int number, int value, bool isRpn, int kind) override;

private:
    bool record(const MidiListenerCall& call);
};
