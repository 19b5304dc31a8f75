#include "synth/Reverb.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "synth/BufferOps.h"
#include "synth/EffectGuards.h"

namespace
{
// Delay lengths in samples at 48 kHz; the right side is the left plus 23.
constexpr unsigned combLengths[8] = {1617, 1557, 1491, 1422, 1356, 1277, 1188, 1116};
constexpr unsigned allPassLengths[4] = {225, 556, 441, 341}; // in processing order
constexpr unsigned stereoSpread = 23;

constexpr double rampFrames = 2048.0;
constexpr double inputGain = 0.015;
constexpr float silenceLevel = 1e-7f;
constexpr int framesUntilCleared = 16384;

unsigned scaledLength(unsigned length48k, unsigned rate)
{
    const auto scaled = static_cast<std::uint64_t>(length48k) * rate / 48000;
    return std::max<unsigned>(1, static_cast<unsigned>(scaled));
}

// Settings outside 0..1 would make the combs grow without bound.
double clampUnit(double x)
{
    return std::clamp(x, 0.0, 1.0);
}

void advance(unsigned& index, unsigned length)
{
    if (++index == length)
        index = 0;
}
} // namespace

Reverb::Reverb()
{
    setSampleRate(48000);
}

void Reverb::setSampleRate(unsigned rate)
{
    rate = std::min(rate, maxEffectSampleRate);
    if (rate == 0 || rate == sampleRate)
        return;
    sampleRate = rate;

    std::size_t total = 0;
    for (int side = 0; side < 2; ++side)
    {
        const unsigned spread = side * stereoSpread;
        for (unsigned length : combLengths)
            total += scaledLength(length + spread, rate);
        for (unsigned length : allPassLengths)
            total += scaledLength(length + spread, rate);
    }
    memory.assign(total, 0.0);

    double* next = memory.data();
    auto place = [&](Line& line, unsigned length48k) {
        line.buffer = next;
        line.length = scaledLength(length48k, rate);
        line.index = 0;
        next += line.length;
    };
    for (int i = 0; i < combCount; ++i)
        place(leftCombs[i], combLengths[i]);
    for (int i = 0; i < combCount; ++i)
        place(rightCombs[i], combLengths[i] + stereoSpread);
    for (int i = 0; i < allPassCount; ++i)
        place(leftAllPasses[i], allPassLengths[i]);
    for (int i = 0; i < allPassCount; ++i)
        place(rightAllPasses[i], allPassLengths[i] + stereoSpread);

    leftCombStates.fill(0.0);
    rightCombStates.fill(0.0);
    silentFrames = 0;
    linesClear = true;
}

void Reverb::setLevel(double x)
{
    if (std::isnan(x))
        return;
    x = clampUnit(x);
    if (x == targetLevel)
        return;
    targetLevel = x;
    levelStep = std::fabs(x - level) / rampFrames;
}

void Reverb::setRoomSize(double x)
{
    if (std::isnan(x))
        return;
    feedback = clampUnit(x) * 0.28 + 0.7;
    updateGains();
}

void Reverb::setDamping(double x)
{
    if (std::isnan(x))
        return;
    damping = clampUnit(x) * 0.4;
    updateGains();
}

void Reverb::setWidth(double x)
{
    if (std::isnan(x))
        return;
    width = clampUnit(x);
    updateGains();
}

void Reverb::updateGains()
{
    const double w = 3.0 * level / (3.0 * level + 2.0 * (1.0 - level));
    dry = 2.0 * (1.0 - level) / (2.0 * (1.0 - level) + w);
    wet1 = w * (width / 2.0 + 0.5);
    wet2 = w * (1.0 - width) / 2.0;
}

void Reverb::clearLines()
{
    std::fill(memory.begin(), memory.end(), 0.0);
    leftCombStates.fill(0.0);
    rightCombStates.fill(0.0);
    linesClear = true;
    silentFrames = 0;
}

void Reverb::process(float* left, float* right, int frames)
{
    for (int offset = 0; offset < frames; offset += maxChunk)
        processPiece(left + offset, right + offset, std::min(maxChunk, frames - offset));
}

void Reverb::processPiece(float* left, float* right, int n)
{
    zeroNonFinite(left, n);
    zeroNonFinite(right, n);
    if (!isActive())
        return;

    const bool inputSilent = isSilent(left, n) && isSilent(right, n);
    if (inputSilent && linesClear)
    {
        // Nothing to reverberate: settings apply at once.
        if (level != targetLevel)
        {
            level = std::clamp(targetLevel, 0.0, 1.0);
            updateGains();
        }
        appliedWet1 = wet1;
        appliedWet2 = wet2;
        appliedDry = dry;
        return;
    }
    linesClear = false;

    if (level != targetLevel)
    {
        const double step = n * levelStep;
        level = level < targetLevel ? std::min(level + step, targetLevel)
                                    : std::max(level - step, targetLevel);
        level = std::clamp(level, 0.0, 1.0);
        updateGains();
    }

    processCombs(left, right, n);

    const bool ramped = wet1 != appliedWet1 || wet2 != appliedWet2 || dry != appliedDry;
    for (int i = 0; i < n; ++i)
    {
        double g1 = wet1, g2 = wet2, gDry = dry;
        if (ramped)
        {
            const double t = static_cast<double>(i + 1) / n;
            g1 = appliedWet1 + (wet1 - appliedWet1) * t;
            g2 = appliedWet2 + (wet2 - appliedWet2) * t;
            gDry = appliedDry + (dry - appliedDry) * t;
        }
        const double inLeft = left[i];
        const double inRight = right[i];
        left[i] = saturateToFloat(inLeft * gDry + wetLeft[i] * g1 + wetRight[i] * g2);
        right[i] = saturateToFloat(inRight * gDry + wetRight[i] * g1 + wetLeft[i] * g2);
    }

    if (ramped)
    {
        appliedWet1 = wet1;
        appliedWet2 = wet2;
        appliedDry = dry;
        if (level == 0.0)
        {
            clearLines();
            return;
        }
    }

    if (inputSilent && isBelowLevel(left, n, silenceLevel) && isBelowLevel(right, n, silenceLevel))
    {
        silentFrames += n;
        if (silentFrames >= framesUntilCleared)
            clearLines();
    }
    else
    {
        silentFrames = 0;
    }
}

void Reverb::processCombs(const float* left, const float* right, int n)
{
    double input[maxChunk];
    for (int i = 0; i < n; ++i)
    {
        input[i] = (static_cast<double>(left[i]) + right[i]) * inputGain;
        wetLeft[i] = 0.0;
        wetRight[i] = 0.0;
    }

    auto runCombs = [&](std::array<Line, combCount>& combs, std::array<double, combCount>& states,
                        std::array<double, maxChunk>& wet) {
        for (int c = 0; c < combCount; ++c)
        {
            Line& comb = combs[c];
            double state = states[c];
            for (int i = 0; i < n; ++i)
            {
                double& cell = comb.buffer[comb.index];
                state = cell * (1.0 - damping) + state * damping;
                cell = input[i] + feedback * state;
                wet[i] += cell;
                advance(comb.index, comb.length);
            }
            states[c] = state;
        }
    };
    auto runAllPasses = [&](std::array<Line, allPassCount>& allPasses,
                            std::array<double, maxChunk>& wet) {
        for (Line& allPass : allPasses)
        {
            for (int i = 0; i < n; ++i)
            {
                double& cell = allPass.buffer[allPass.index];
                const double delayed = cell;
                cell = 0.5 * delayed + wet[i];
                wet[i] = delayed - wet[i];
                advance(allPass.index, allPass.length);
            }
        }
    };
    runCombs(leftCombs, leftCombStates, wetLeft);
    runCombs(rightCombs, rightCombStates, wetRight);
    runAllPasses(leftAllPasses, wetLeft);
    runAllPasses(rightAllPasses, wetRight);
}
