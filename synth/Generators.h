#pragma once

// The 60 generators of the SF2 2.04 synthesis model, numbered as there, with their defaults,
// limits and units. Two levels: the instrument level holds absolute values (level 0), the
// preset level values relative to it (level 1, relative = true).

namespace gen
{
enum : int
{
    startAddrsOffset = 0,
    endAddrsOffset = 1,
    startloopAddrsOffset = 2,
    endloopAddrsOffset = 3,
    startAddrsCoarseOffset = 4,
    modLfoToPitch = 5,
    vibLfoToPitch = 6,
    modEnvToPitch = 7,
    initialFilterFc = 8,
    initialFilterQ = 9,
    modLfoToFilterFc = 10,
    modEnvToFilterFc = 11,
    endAddrsCoarseOffset = 12,
    modLfoToVolume = 13,
    unused1 = 14,
    chorusEffectsSend = 15,
    reverbEffectsSend = 16,
    pan = 17,
    unused2 = 18,
    unused3 = 19,
    unused4 = 20,
    delayModLFO = 21,
    freqModLFO = 22,
    delayVibLFO = 23,
    freqVibLFO = 24,
    delayModEnv = 25,
    attackModEnv = 26,
    holdModEnv = 27,
    decayModEnv = 28,
    sustainModEnv = 29,
    releaseModEnv = 30,
    keynumToModEnvHold = 31,
    keynumToModEnvDecay = 32,
    delayVolEnv = 33,
    attackVolEnv = 34,
    holdVolEnv = 35,
    decayVolEnv = 36,
    sustainVolEnv = 37,
    releaseVolEnv = 38,
    keynumToVolEnvHold = 39,
    keynumToVolEnvDecay = 40,
    instrument = 41,
    reserved1 = 42,
    keyRange = 43,
    velRange = 44,
    startloopAddrsCoarseOffset = 45,
    keynum = 46,
    velocity = 47,
    initialAttenuation = 48,
    reserved2 = 49,
    endloopAddrsCoarseOffset = 50,
    coarseTune = 51,
    fineTune = 52,
    sampleID = 53,
    sampleModes = 54,
    reserved3 = 55,
    scaleTuning = 56,
    exclusiveClass = 57,
    overridingRootKey = 58,
    unused5 = 59,
    count = 60,

    // Ids beyond the SF2 set that the tables also answer for.
    sampleStart = 131,
    sampleEnd = 133,
    loopStart = 134, // whole 32-bit value
    loopEnd = 135,
    lowByteUnsigned = 137, // 0..127 in the low byte
    lowByteSigned = 138,   // -99..99 in the low byte
    presetNumber = 141,
};
} // namespace gen

// The raw default of a generator (only the low 16 bits are meaningful for SF2 ids).
int getGeneratorDefault(int generator, bool relative);

// Writes the inclusive limits and returns true; for an id without limits writes nothing
// and returns false.
bool getGeneratorLimits(int generator, bool relative, int& minimum, int& maximum);

// The raw value in the generator's real unit (Hz, seconds, dB, percent, cents, samples).
double toRealValue(int generator, bool relative, int raw);

// Clamps the low 16 bits (or the bytes of a range) to the limits; higher bits pass through.
int clampGeneratorValue(int generator, int raw, bool relative);
