#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

#include "soundfont/SynthModulator.h"
#include "soundfont/dls/DlsConnection.h"
#include "synth/ModulatorList.h"

// The SF2 form of one DLS articulation (a region's own connection list, or else its
// instrument's): generator values, modulators, and the constant attenuation and pitch that
// the zone builder folds into the zone's attenuation and tuning. Built once, then read.
class DlsArticulation
{
public:
    // A voice holds no more modulators than this, so more can never sound; the bound also
    // keeps merging linear in the block count of a hostile file.
    static constexpr std::size_t kMaxModulators = ModulatorList::kCapacity;

    explicit DlsArticulation(const DlsConnectionList& blocks);

    // Rounds half away from zero and saturates to 16 bits; replaces an earlier value.
    void setGenerator(int generator, double value);
    // An envelope time with no constant (or the "zero" constant) cannot be scaled or
    // modulated: SF2 has no time to scale.
    bool isZeroTime(uint16_t destination) const;

    DlsConnectionList connections;         // duplicates (same source, control, destination) merged
    std::map<uint16_t, int32_t> constants; // destination -> raw scale of its constant block
    std::map<uint16_t, double> keyScaling; // envelope time -> key-number slope
    std::map<int, int16_t> generators;     // SF2 generator -> value
    std::vector<SynthModulator> modulators;
    double attenuation = 0.0; // centibels of gain, negative attenuates
    double pitch = 0.0;       // cents
    bool modLfoUsed = false;
    bool vibLfoUsed = false;

private:
    void mergeDuplicates(const DlsConnectionList& blocks);
    void convertConstant(const DlsConnection& block);
    void convertLfoOrEnvelope(const DlsConnection& block);
    void convertModulated(const DlsConnection& block);
    void finishKeyScaling();
    void setLfoDefaults();
    void removeSynthDefaults();
};

// The SF2 generator a DLS destination drives, with the value turned into its units;
// -1 for a destination SF2 cannot express.
int dlsDestinationToGenerator(uint16_t destination, double& value);

// The modulator source word for a DLS source with the given curve and flags; false for a
// source the synthesiser cannot read.
bool dlsSourceToModulatorSource(uint16_t dlsSource, int curve, bool bipolar, bool invert, uint16_t& word);

// Equal but for amount and index: the modulators a voice would treat as one.
bool sameModulatorKey(const SynthModulator& a, const SynthModulator& b);

// Adds the amount to an equal modulator (same sources, transform, destination), saturating,
// or appends it while the list holds fewer than DlsArticulation::kMaxModulators.
void mergeModulator(std::vector<SynthModulator>& list, const SynthModulator& modulator);
