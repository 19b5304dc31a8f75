/*
 * Interprets modulator source words: packing them into the file's bit order, giving the output
 * range of a modulator used as a link input, and mapping a 0..127 source value through the word's
 * curve type, direction and polarity.
 */
#include "synth/ModulatorSources.h"

#include "synth/SynthTables.h"

int encodeModulatorSource(uint16_t word)
{
    int curveByte = word & 0xFF;
    int index = SourceWord::index(word);
    return index | (SourceWord::isMidiController(word) << 7) | (SourceWord::isNegative(word) << 8)
         | (SourceWord::isBipolar(word) << 9) | (curveByte << 10);
}

std::pair<int, int> getModulatorRange(const SynthModulator& modulator)
{
    int amount = modulator.amount;
    if (modulator.transform == 2)
        return {0, amount < 0 ? -amount : amount};
    bool bipolar = SourceWord::isBipolar(modulator.source) || SourceWord::isBipolar(modulator.amountSource);
    if (amount >= 0)
        return {bipolar ? -amount : 0, amount};
    return {amount, bipolar ? -amount : 0};
}

namespace
{
// Table lookup at x truncated, for 0 <= x <= 127 (callers have checked).
double lookup(const double* table, double x)
{
    return table[int(x)];
}

// Unipolar values outside 0..127 are clamped to 0 or 1. Bipolar values index the table by twice
// their distance from 64. For example, x = 96 gives table[64], while x = 0 gives d = 128, past the
// table, so the result is the full -sign.
double tableCurve(const double* table, bool bipolar, bool negative, double x)
{
    if (!bipolar)
    {
        double r = negative ? 127.0 - x : x;
        if (r < 0.0)
            return 0.0;
        if (r > 127.0)
            return 1.0;
        return lookup(table, r);
    }
    // Bipolar: the curve mirrored about the centre value 64.
    double sign = negative ? -1.0 : 1.0;
    if (x <= 64.0)
    {
        double d = (64.0 - x) * 2.0;
        return d > 127.0 ? -sign : -sign * lookup(table, d);
    }
    double c = (x - 64.0) * 2.0;
    return c > 127.0 ? sign : sign * lookup(table, c);
}
} // namespace

double applySourceCurve(uint16_t word, double x)
{
    // A NaN input fails x == x and maps to 0.
    if (!(x == x))
        return 0.0;
    bool bipolar = SourceWord::isBipolar(word);
    bool negative = SourceWord::isNegative(word);
    double y;
    switch (SourceWord::curve(word))
    {
    // Linear divides by 128, so 64 gives 0.5, and 0.0 once made bipolar. The switch curve steps
    // from 0 to 1 at 64.
    case 0: y = x / 128.0; break;
    case 1: return tableCurve(synthTables.concave, bipolar, negative, x);
    case 2: return tableCurve(synthTables.convex, bipolar, negative, x);
    case 3: y = x >= 64.0 ? 1.0 : 0.0; break;
    default: return x;
    }
    if (negative)
        y = 1.0 - y;
    if (bipolar)
        y = 2.0 * y - 1.0;
    return y;
}
