#pragma once

#include <cstdint>

// One raw generator value at one level, with its real value.
struct GeneratorValue
{
    int generator = -1;
    int raw = 0;       // low 16 bits are the SF2 value
    double real = 0.0; // toRealValue of raw at this level
    bool relative = false;

    void setDefault(int number, bool presetLevel);
    void set(int newRaw);
    void clear();
};

// One generator of one voice: instrument and preset values plus modulator contributions,
// combined, clamped and converted lazily. The voice reads currentInteger and currentReal,
// which refresh() brings up to date when the voice's change counter has moved.
class GeneratorSlot
{
public:
    void setGenerator(int number);
    int generatorNumber() const { return generator; }
    void reset();
    void setValue(int raw, bool relative);
    void clearModulation();
    void addModulation(float amount);       // instrument-level modulators
    void addPresetModulation(float amount); // preset-level modulators

    void update();
    int getInteger();
    double getReal();
    void refresh(int counter);

    int snapshotCounter() const { return snapshot; }
    int integer() const { return currentInteger; }
    float real() const { return currentReal; }
    const GeneratorValue& instrumentValue() const { return instrument; }
    const GeneratorValue& presetValue() const { return preset; }

private:
    int generator = -1;
    GeneratorValue instrument;
    GeneratorValue preset;
    float modulation = 0.0f;
    float presetModulation = 0.0f;
    bool fixedOnceComputed = true; // key, velocity, modes, tuning, class, root: fixed per note
    bool computed = false;
    int16_t combined = 0;
    int snapshot = 0;
    int currentInteger = 0;
    float currentReal = 0.0f;
};
