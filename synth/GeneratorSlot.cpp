/*
 * Keeps one voice generator's instrument value, preset value and modulator sums, and folds them
 * into one clamped 16-bit value on demand. update() computes the combination and marks it
 * computed, and setValue() and reset() clear that mark; the caller adds to the modulation sums
 * between clearModulation() calls. refresh() copies the result into the fields the voice reads and
 * records the counter it was given. Initial attenuation bypasses the 16-bit sum and is computed
 * directly in dB.
 */
#include "synth/GeneratorSlot.h"

#include <cmath>

#include "synth/Generators.h"

void GeneratorValue::setDefault(int number, bool presetLevel)
{
    generator = number;
    relative = presetLevel;
    set(getGeneratorDefault(number, presetLevel));
}

void GeneratorValue::set(int newRaw)
{
    raw = newRaw;
    real = toRealValue(generator, relative, raw);
}

void GeneratorValue::clear()
{
    raw = 0;
    real = 0.0;
}

void GeneratorSlot::setGenerator(int number)
{
    generator = number;
    switch (number)
    {
    case gen::keynum:
    case gen::velocity:
    case gen::sampleModes:
    case gen::scaleTuning:
    case gen::exclusiveClass:
    // These keep their first computed value until setValue() or reset() clears computed, even if
    // the modulation sums change.
    case gen::overridingRootKey: fixedOnceComputed = true; break;
    default: fixedOnceComputed = false; break;
    }
    reset();
}

void GeneratorSlot::reset()
{
    instrument.setDefault(generator, false);
    preset.setDefault(generator, true);
    modulation = 0.0f;
    presetModulation = 0.0f;
    computed = false;
    snapshot = 0;
}

void GeneratorSlot::setValue(int raw, bool relative)
{
    (relative ? preset : instrument).set(raw);
    computed = false;
}

void GeneratorSlot::clearModulation()
{
    modulation = 0.0f;
    presetModulation = 0.0f;
}

void GeneratorSlot::addModulation(float amount)
{
    modulation += amount;
}

void GeneratorSlot::addPresetModulation(float amount)
{
    // Key, velocity and root key take no preset-level modulation.
    if (generator == gen::keynum || generator == gen::velocity || generator == gen::overridingRootKey)
        return;
    presetModulation += amount;
}

namespace
{
// Rounds half away from zero, as a double limited well inside the int range: modulation
// sums of extreme files must not overflow an integer conversion. NaN counts as 0.
double roundModulation(double value)
{
    if (!(value == value))
        return 0.0;
    value = value > 1e6 ? 1e6 : value < -1e6 ? -1e6 : value;
    // Half away from zero: 2.5 gives 3 and -2.5 gives -3.
    return double(int(value + (value > 0.0 ? 0.5 : -0.5)));
}

double signedRaw(int raw)
{
    // The low 16 bits read as signed: 0xFFFF gives -1.
    return double(int16_t(uint16_t(raw)));
}
} // namespace

void GeneratorSlot::update()
{
    if (computed && fixedOnceComputed)
        return;
    if (generator != gen::initialAttenuation)
    {
        double modulated = double(modulation);
        double sum = signedRaw(instrument.raw);
        if (generator != gen::keynum && generator != gen::velocity && generator != gen::overridingRootKey)
        {
            sum += signedRaw(preset.raw);
            modulated += double(presetModulation);
        }
        sum += roundModulation(modulated);
        // Saturates to 16 bits; for example, fc 13500 plus a preset 1000 gives 14500, which the
        // clamp below brings back to the level-0 maximum of 13500.
        combined = int16_t(sum > 32767.0 ? 32767 : sum < -32768.0 ? -32768 : int(sum));
        // Fine tune stays unclamped: the pitch wheel moves it by thousands of cents.
        if (generator != gen::fineTune)
            combined = int16_t(clampGeneratorValue(generator, combined, false));
    }
    computed = true;
}

int GeneratorSlot::getInteger()
{
    update();
    return combined;
}

double GeneratorSlot::getReal()
{
    if (generator == gen::initialAttenuation)
    {
        computed = true;
        // Raw values count 0.04 dB and modulation sums 0.1 dB, and the total is held to 0..144 dB.
        double dB = (signedRaw(instrument.raw) + signedRaw(preset.raw)) * 0.04
                  + (double(modulation) + double(presetModulation)) * 0.1;
        return dB > 0.0 ? (dB < 144.0 ? dB : 144.0) : 0.0; // also NaN to 0
    }
    update();
    return toRealValue(generator, false, combined);
}

void GeneratorSlot::refresh(int counter)
{
    update();
    currentInteger = combined;
    currentReal = float(getReal());
    snapshot = counter;
}
