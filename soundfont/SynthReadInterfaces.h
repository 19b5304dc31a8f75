#pragma once

#include <cstdint>

#include "soundfont/AttributeValue.h"
#include "soundfont/SynthModulator.h"

// The read interfaces through which the synthesiser sees a loaded soundfont. Every
// operation is const in effect and never fails; a model behind them is immutable.

constexpr int kGeneratorCount = 60;

class ISynthZone
{
public:
    virtual ~ISynthZone() = default;
    virtual bool isActive() const = 0;
    virtual const uint8_t* generatorFlags() const = 0;        // 60 flags, 1 = set
    virtual const AttributeValue* generatorValues() const = 0; // 60 values
    virtual int modulatorCount() const = 0;
    virtual const SynthModulator* modulator(int position) const = 0; // position not checked
};

class ISynthInstPrst
{
public:
    virtual ~ISynthInstPrst() = default;
    virtual int index() const = 0;
    virtual int presetNumber() const = 0; // -1 for an instrument
    virtual int bank() const = 0;         // -1 for an instrument
    virtual bool matchesAnyPreset() const = 0;
    virtual const ISynthZone* globalZone() const = 0; // never null
    virtual int zoneCount() const = 0;
    virtual const ISynthZone* zone(int position) const = 0; // position not checked
};

class ISynthSample
{
public:
    virtual ~ISynthSample() = default;
    virtual void prepare() const = 0;
    // Sets length and both pointers; with copy true the caller owns new arrays.
    virtual void getData(int& length, int16_t*& data16, uint8_t*& data24, bool copy) const = 0;
    virtual float peakAmplitude() const = 0;
    virtual uint32_t sampleRate() const = 0;
    virtual uint32_t length() const = 0;
    virtual uint32_t loopStart() const = 0;
    virtual uint32_t loopEnd() const = 0;
    virtual uint32_t rootKey() const = 0;
    virtual int32_t pitchCorrection() const = 0;
    virtual uint32_t sampleType() const = 0;
    virtual uint32_t sampleLink() const = 0;
};

class ISynthSoundfont
{
public:
    virtual ~ISynthSoundfont() = default;
    virtual const ISynthSample* sample(int index) const = 0;
    virtual const ISynthInstPrst* instrument(int index) const = 0;
    virtual const ISynthInstPrst* preset(int index) const = 0;
    virtual int instrumentCount() const = 0;
    virtual const ISynthInstPrst* instrumentAt(int position) const = 0;
    virtual int presetCount() const = 0;
    virtual const ISynthInstPrst* presetAt(int position) const = 0;

    // The index of the first preset by position with this bank and program; -1 when none.
    int getPresetIndex(int bank, int program) const
    {
        for (int i = 0; i < presetCount(); ++i)
        {
            const ISynthInstPrst* p = presetAt(i);
            if (p && p->bank() == bank && p->presetNumber() == program)
                return p->index();
        }
        return -1;
    }
};
