/*
 * Records each MIDI listener call as a MidiListenerCall value, so tests can compare the calls
 * received with expected ones made by the listenercall helpers. Every process method builds its
 * call, appends it to calls through record and returns the consumes predicate's answer, so a test
 * can steer the listener's reply call by call. PrintTo gives gtest a readable form when a
 * comparison fails.
 */
#include "tests/support/RecordingMidiListener.h"

#include <ostream>

void PrintTo(const MidiListenerCall& call, std::ostream* out)
{
    // The array is indexed by the Kind value, so this order must match the enum's order.
    static const char* const names[] = {"key",        "retrigger", "polyPressure",  "channelPressure",
                                        "controller", "pitchBend", "programChange", "parameter"};
    *out << names[static_cast<int>(call.kind)] << "(ch " << call.channel << ", " << call.first << ", "
         << call.second;
    // Only pitch bend and parameter calls print their extra fields; the others show channel, first
    // and second.
    if (call.kind == MidiListenerCall::Kind::pitchBend)
        *out << ", bend " << call.bend;
    if (call.kind == MidiListenerCall::Kind::parameter)
        *out << (call.isRpn ? ", rpn" : ", nrpn") << ", kind " << call.parameterKind;
    *out << ")";
}

namespace listenercall
{
using Kind = MidiListenerCall::Kind;

// Aggregate order is kind, channel, first, second, bend, isRpn, parameterKind; kinds without a key
// or number put 0 in first.
MidiListenerCall key(int channel, int key, int velocity) { return {Kind::key, channel, key, velocity}; }
MidiListenerCall retrigger(int channel, int key, int velocity) { return {Kind::retrigger, channel, key, velocity}; }
MidiListenerCall polyPressure(int channel, int key, int value) { return {Kind::polyPressure, channel, key, value}; }
MidiListenerCall channelPressure(int channel, int value) { return {Kind::channelPressure, channel, 0, value}; }
MidiListenerCall controller(int channel, int cc, int value) { return {Kind::controller, channel, cc, value}; }
MidiListenerCall pitchBend(int channel, float bend) { return {Kind::pitchBend, channel, 0, 0, bend}; }
MidiListenerCall programChange(int channel, int bank, int program)
{
    return {Kind::programChange, channel, bank, program};
}
MidiListenerCall parameter(int channel, int number, int value, bool isRpn, MidiParameterKind kind)
{
    // The enum kind is stored as an int so that the call compares equal to one recorded from
    // processParameter.
    return {Kind::parameter, channel, number, value, 0.0f, isRpn, static_cast<int>(kind)};
}
} // namespace listenercall

std::vector<MidiListenerCall> RecordingMidiListener::callsOf(MidiListenerCall::Kind kind) const
{
    std::vector<MidiListenerCall> result;
    // Keeps the recorded order among the calls that match.
    for (const MidiListenerCall& call : calls)
        if (call.kind == kind)
            result.push_back(call);
    return result;
}

bool RecordingMidiListener::record(const MidiListenerCall& call)
{
    // The call is stored before consumes is asked, so refused calls are recorded too.
    calls.push_back(call);
    return consumes(call);
}

bool RecordingMidiListener::processKey(int channel, int key, int velocity)
{
    return record(listenercall::key(channel, key, velocity));
}

bool RecordingMidiListener::retriggerKey(int channel, int key, int velocity)
{
    return record(listenercall::retrigger(channel, key, velocity));
}

bool RecordingMidiListener::processPolyPressure(int channel, int key, int value)
{
    return record(listenercall::polyPressure(channel, key, value));
}

bool RecordingMidiListener::processChannelPressure(int channel, int value)
{
    return record(listenercall::channelPressure(channel, value));
}

bool RecordingMidiListener::processController(int channel, int cc, int value)
{
    return record(listenercall::controller(channel, cc, value));
}

bool RecordingMidiListener::processPitchBend(int channel, float bend)
{
    return record(listenercall::pitchBend(channel, bend));
}

bool RecordingMidiListener::processProgramChange(int channel, int bank, int program)
{
    return record(listenercall::programChange(channel, bank, program));
}

bool RecordingMidiListener::processParameter(int channel, int number, int value, bool isRpn, int kind)
{
    // Built inline because the interface passes the kind as an int, while listenercall::parameter
    // takes a MidiParameterKind.
    return record({MidiListenerCall::Kind::parameter, channel, number, value, 0.0f, isRpn, kind});
}
