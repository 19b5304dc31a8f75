/*
 * Holds one Definition per SF2 generator number, indexed directly by that number, and answers
 * defaults, limits, unit conversion and clamping from it. Each Definition carries a level-0
 * default, separate limit pairs for the instrument level (min0/max0) and the preset level
 * (min1/max1), the unit toRealValue() converts by, and the kind of clamp clampGeneratorValue()
 * applies. The extended ids are handled by explicit cases before the table is consulted, and any
 * other id outside it yields 0, false or the raw value unchanged. For table entries only the low
 * 16 bits are interpreted, and higher bits pass through clamping untouched.
 */
#include "synth/Generators.h"

#include <algorithm>
#include <cstdint>

#include "synth/FastMath.h"

namespace
{
enum class Unit : uint8_t
{
    none,        // always 0
    raw,         // signed 16-bit as is
    coarse,      // signed 16-bit times 32768
    pitchHz,     // level 0: 8.176 Hz * 2^(raw/1200); level 1: the factor 2^(raw/1200)
    timecents,   // 2^(raw/1200) seconds (a factor at level 1)
    tenth,       // raw * 0.1
    attenuation, // raw * 0.04 dB
    range,       // low byte * 1000 + high byte
    unsigned16,
};

enum class Clamp : uint8_t
{
    none,
    signed16,
    unsigned16,
    bytes,
};

struct Definition
{
    int defaultValue;
    int min0, max0, min1, max1;
    Unit unit;
    Clamp clamp;
};

// Unused and reserved numbers have no limits, so clamping leaves them alone and their real value
// is 0.
constexpr Definition unused = {0, 0, 0, 0, 0, Unit::none, Clamp::none};
constexpr Definition offset = {0, -32767, 32767, -32767, 32767, Unit::raw, Clamp::signed16};
constexpr Definition coarseOffset = {0, -32767, 32767, -32767, 32767, Unit::coarse, Clamp::signed16};
constexpr Definition toPitch = {0, -12000, 12000, -24000, 24000, Unit::raw, Clamp::signed16};
// A timecent default of -12000 is 2^-10 s, about 1 ms.
constexpr Definition delayTime = {-12000, -12000, 5000, -21000, 21000, Unit::timecents, Clamp::signed16};
constexpr Definition rampTime = {-12000, -12000, 8000, -21000, 21000, Unit::timecents, Clamp::signed16};
// Frequency in absolute cents above 8.176 Hz, so 0 is 8.176 Hz itself.
constexpr Definition lfoFrequency = {0, -16000, 4500, -21000, 21000, Unit::pitchHz, Clamp::signed16};
constexpr Definition keyToTime = {0, -1200, 1200, -2400, 2400, Unit::raw, Clamp::signed16};
constexpr Definition send = {0, 0, 1000, -1000, 1000, Unit::tenth, Clamp::signed16};
// The low byte is the lower bound and the high byte the upper, so 0x7F00 spans 0..127.
constexpr Definition keyOrVelocityRange = {0x7F00, 0, 127, 0, 127, Unit::range, Clamp::bytes};
constexpr Definition noteOverride = {-1, -1, 127, -1, 127, Unit::raw, Clamp::signed16};

// The order must match the gen numbering exactly, one entry for each of the gen::count numbers,
// since lookups index by generator number.
constexpr Definition kDefinitions[gen::count] = {
    offset, offset, offset, offset, coarseOffset,                              // 0-4
    toPitch, toPitch, toPitch,                                                 // 5-7
    {13500, 1500, 13500, -21000, 21000, Unit::pitchHz, Clamp::signed16},       // 8 filter fc
    {0, 0, 960, -960, 960, Unit::tenth, Clamp::signed16},                      // 9 filter Q
    toPitch, toPitch,                                                          // 10, 11
    coarseOffset,                                                              // 12
    {0, -960, 960, -1920, 1920, Unit::tenth, Clamp::signed16},                 // 13 tremolo
    unused,                                                                    // 14
    send, send,                                                                // 15, 16
    {0, -500, 500, -1000, 1000, Unit::tenth, Clamp::signed16},                 // 17 pan
    unused, unused, unused,                                                    // 18-20
    delayTime, lfoFrequency, delayTime, lfoFrequency,                          // 21-24
    delayTime, rampTime, delayTime, rampTime,                                  // 25-28 mod env
    {0, 0, 1000, -1000, 1000, Unit::tenth, Clamp::signed16},                   // 29 mod sustain
    rampTime, keyToTime, keyToTime,                                            // 30-32
    delayTime, rampTime, delayTime, rampTime,                                  // 33-36 vol env
    {0, 0, 1440, -1440, 1440, Unit::tenth, Clamp::signed16},                   // 37 vol sustain
    rampTime, keyToTime, keyToTime,                                            // 38-40
    unused, unused,                                                            // 41, 42
    keyOrVelocityRange, keyOrVelocityRange,                                    // 43, 44
    coarseOffset,                                                              // 45
    noteOverride, noteOverride,                                                // 46, 47
    {0, 0, 1440, -1440, 1440, Unit::attenuation, Clamp::signed16},             // 48
    unused,                                                                    // 49
    coarseOffset,                                                              // 50
    {0, -120, 120, -240, 240, Unit::raw, Clamp::signed16},                     // 51 coarse tune
    {0, -99, 99, -198, 198, Unit::raw, Clamp::signed16},                       // 52 fine tune
    {0, 0, 0, 0, 0, Unit::unsigned16, Clamp::none},                            // 53 sample id
    {0, 0, 3, 0, 3, Unit::unsigned16, Clamp::unsigned16},                      // 54 sample modes
    unused,                                                                    // 55
    {100, 0, 1200, -1200, 1200, Unit::raw, Clamp::signed16},                   // 56 scale tuning
    {0, 0, 127, 0, 127, Unit::unsigned16, Clamp::unsigned16},                  // 57 excl. class
    noteOverride,                                                              // 58 root key
    unused,                                                                    // 59
};

bool isSf2(int generator) { return generator >= 0 && generator < gen::count; }

int signed16(int raw) { return int16_t(uint16_t(raw)); }

// Goes through fastPow2, so every timecent and frequency result carries its relative error of
// about 1e-4.
double timecentsFactor(int raw) { return fastPow2(float(raw) * kCentsToOctaves); }
} // namespace

int getGeneratorDefault(int generator, bool relative)
{
    if (!isSf2(generator))
        return 0;
    // Preset values are added to the instrument's, so most default to 0; ranges default to the
    // full 0..127, and key, velocity and root key default to -1.
    if (relative)
    {
        switch (generator)
        {
        case gen::keyRange:
        case gen::velRange: return 0x7F00;
        case gen::keynum:
        case gen::velocity:
        case gen::overridingRootKey: return -1;
        default: return 0;
        }
    }
    return kDefinitions[generator].defaultValue;
}

bool getGeneratorLimits(int generator, bool relative, int& minimum, int& maximum)
{
    // The two extended ids have fixed limits and are checked first, since they lie outside the
    // table.
    if (generator == gen::lowByteUnsigned)
    {
        minimum = 0;
        maximum = 127;
        return true;
    }
    if (generator == gen::lowByteSigned)
    {
        minimum = -99;
        maximum = 99;
        return true;
    }
    // Unused entries and sample id have Clamp::none, so they report no limits.
    if (!isSf2(generator) || kDefinitions[generator].clamp == Clamp::none)
        return false;
    const Definition& d = kDefinitions[generator];
    minimum = relative ? d.min1 : d.min0;
    maximum = relative ? d.max1 : d.max0;
    return true;
}

double toRealValue(int generator, bool relative, int raw)
{
    switch (generator)
    {
    // Loop points keep the whole int, not just 16 bits.
    case gen::loopStart:
    case gen::loopEnd: return double(raw);
    case gen::lowByteUnsigned: return double(raw & 0xFF);
    case gen::lowByteSigned: return double(int8_t(uint8_t(raw)));
    default: break;
    }
    if (!isSf2(generator))
        return 0.0;
    // Most units read the low 16 bits as signed; range and unsigned16 go back to raw instead.
    int value = signed16(raw);
    switch (kDefinitions[generator].unit)
    {
    case Unit::none: return 0.0;
    case Unit::raw: return double(value);
    case Unit::coarse: return double(value) * 32768.0;
    // At level 0, 13500 cents gives 8.176 x 2^11.25, about 19.9 kHz; at level 1 the same value is
    // a multiplier.
    case Unit::pitchHz: return relative ? timecentsFactor(value) : 8.176 * timecentsFactor(value);
    case Unit::timecents: return timecentsFactor(value);
    case Unit::tenth: return value * 0.1;
    case Unit::attenuation: return value * 0.04;
    // Keys 36..96, stored as 0x6024, read as 36096.
    case Unit::range: return double((raw & 0xFF) * 1000 + ((raw >> 8) & 0xFF));
    case Unit::unsigned16: return double(raw & 0xFFFF);
    }
    return 0.0;
}

int clampGeneratorValue(int generator, int raw, bool relative)
{
    int minimum = 0;
    int maximum = 0;
    if (!getGeneratorLimits(generator, relative, minimum, maximum))
        return raw;
    // Only the low byte is clamped; everything above it is kept.
    if (generator == gen::lowByteUnsigned)
        return (raw & ~0xFF) | std::clamp(raw & 0xFF, minimum, maximum);
    if (generator == gen::lowByteSigned)
        return (raw & ~0xFF) | (std::clamp(int(int8_t(uint8_t(raw))), minimum, maximum) & 0xFF);
    // Bits above the low 16 are kept and ORed back after each clamp.
    int high = raw & ~0xFFFF;
    switch (kDefinitions[generator].clamp)
    {
    // The clamped value is stored as 16 bits, so -12000 comes back as 0xD120; readers must re-sign
    // it, as the int16_t conversion in GeneratorSlot::update does.
    case Clamp::signed16: return high | (std::clamp(signed16(raw), minimum, maximum) & 0xFFFF);
    case Clamp::unsigned16: return high | std::clamp(raw & 0xFFFF, minimum, maximum);
    case Clamp::bytes:
        // Each byte is clamped on its own, so 0x80FF becomes 0x7F7F.
        return high | (std::clamp((raw >> 8) & 0xFF, minimum, maximum) << 8)
             | std::clamp(raw & 0xFF, minimum, maximum);
    case Clamp::none: break;
    }
    return raw;
}
