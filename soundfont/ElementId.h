#pragma once

// What an import builder operation addresses: the soundfont itself, a sample, an
// instrument or preset (its global zone), one of their zones, or a modulator.
struct ElementId
{
    int kind = 0;
    int index = -1;          // sample, instrument or preset
    int zone = -1;           // zone within the instrument or preset
    int modulatorIndex = -1; // modulator within its zone
};

namespace ElementKind
{
constexpr int soundfont = 0;
constexpr int sample = 1;
constexpr int instrument = 2;
constexpr int preset = 3;
constexpr int instrumentZone = 4;
constexpr int presetZone = 5;
constexpr int instrumentGlobalModulator = 9;
constexpr int presetGlobalModulator = 10;
constexpr int instrumentZoneModulator = 11;
constexpr int presetZoneModulator = 12;
} // namespace ElementKind

// Attribute numbers beyond the generators 0 to 59.
namespace BuilderAttribute
{
constexpr int bitsPerSample = 130;
constexpr int dlsWaveOffset = 131;
constexpr int dlsReserved = 132;
constexpr int sampleLength = 133;
constexpr int loopStart = 134;
constexpr int loopEnd = 135;
constexpr int sampleRate = 136;
constexpr int rootKey = 137;
constexpr int pitchCorrection = 138;
constexpr int sampleLink = 139;
constexpr int sampleType = 140;
constexpr int presetNumber = 141;
constexpr int bank = 142;
constexpr int modulatorSource = 146;
constexpr int modulatorDestination = 147;
constexpr int modulatorAmount = 148;
constexpr int modulatorAmountSource = 149;
constexpr int modulatorTransform = 150;
constexpr int modulatorIgnored = 151;
constexpr int modulatorIndex = 152;
constexpr int soundfontBitDepth = 158;
constexpr int sampleChannel = 159;
constexpr int sampleChannelCount = 160;
constexpr int samplePath = 164;
constexpr int creationDate = 167;
constexpr int engineer = 168;
constexpr int product = 169;
constexpr int copyright = 170;
constexpr int comment = 171;
constexpr int software = 172;
constexpr int name = 173;
constexpr int dlsSampleFlags = 303;
} // namespace BuilderAttribute
