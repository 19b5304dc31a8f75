#pragma once

#include <climits>
#include <cstdint>
#include <vector>

// One DLS connection block (12 bytes in an "art1"/"art2" chunk), as stored, except that the
// reader gives level-1 blocks their level-2 meaning in the transform word alone: it keeps only
// the output transform (bits 0-3), and for a pitch-wheel (0x0006) or controller-10 (0x008A)
// source it adds the source-bipolar bit 0x4000 to the transform. The source stays as stored.
struct DlsConnection
{
    uint16_t source = 0;
    uint16_t control = 0;
    uint16_t destination = 0;
    uint16_t transform = 0;
    int32_t scale = 0;

    bool operator==(const DlsConnection&) const = default;
};

using DlsConnectionList = std::vector<DlsConnection>;

// DLS source numbers (also used as controls).
namespace dlssrc
{
enum : uint16_t
{
    none = 0x0000,
    lfo = 0x0001,
    keyOnVelocity = 0x0002,
    keyNumber = 0x0003,
    eg1 = 0x0004,
    eg2 = 0x0005,
    pitchWheel = 0x0006,
    polyPressure = 0x0007,
    channelPressure = 0x0008,
    vibratoLfo = 0x0009,
    controller0 = 0x0080, // controller n is controller0 + n
    rpn0 = 0x0100,        // pitch-bend range
    rpn1 = 0x0101,        // fine tune
    rpn2 = 0x0102,        // coarse tune
};
constexpr uint16_t controller(int number) { return uint16_t(controller0 + number); }
} // namespace dlssrc

// DLS destination numbers.
namespace dlsdst
{
enum : uint16_t
{
    none = 0x0000,
    attenuation = 0x0001,
    pitch = 0x0003,
    pan = 0x0004,
    keyNumber = 0x0005,
    chorusSend = 0x0080,
    reverbSend = 0x0081,
    lfoFrequency = 0x0104,
    lfoDelay = 0x0105,
    vibratoFrequency = 0x0114,
    vibratoDelay = 0x0115,
    eg1Attack = 0x0206,
    eg1Decay = 0x0207,
    eg1Release = 0x0209,
    eg1Sustain = 0x020A,
    eg1Delay = 0x020B,
    eg1Hold = 0x020C,
    eg1Shutdown = 0x020D,
    eg2Attack = 0x030A,
    eg2Decay = 0x030B,
    eg2Release = 0x030D,
    eg2Sustain = 0x030E,
    eg2Delay = 0x030F,
    eg2Hold = 0x0310,
    filterCutoff = 0x0500,
    filterQ = 0x0501,
};
} // namespace dlsdst

// Fields of the level-2 transform word.
namespace dlstransform
{
constexpr int output(uint16_t t) { return t & 0x0F; }
constexpr int controlCurve(uint16_t t) { return (t >> 4) & 0x0F; }
constexpr bool controlBipolar(uint16_t t) { return (t >> 8) & 1; }
constexpr bool controlInvert(uint16_t t) { return (t >> 9) & 1; }
constexpr int sourceCurve(uint16_t t) { return (t >> 10) & 0x0F; }
constexpr bool sourceBipolar(uint16_t t) { return (t >> 14) & 1; }
constexpr bool sourceInvert(uint16_t t) { return (t >> 15) & 1; }
constexpr uint16_t sourceBipolarBit = 0x4000;

// How one input (the source or the control) is shaped.
struct InputForm
{
    int curve = 0;
    bool bipolar = false;
    bool invert = false;
};
constexpr InputForm sourceForm(uint16_t t) { return {sourceCurve(t), sourceBipolar(t), sourceInvert(t)}; }
constexpr InputForm controlForm(uint16_t t) { return {controlCurve(t), controlBipolar(t), controlInvert(t)}; }
} // namespace dlstransform

// The scale values that stand for "no time" and for "filter off".
constexpr int32_t kDlsZeroTimeScale = INT32_MIN;
constexpr int32_t kDlsFilterOffScale = INT32_MAX;
