#include "synth/Chorus.h"

#include <algorithm>
#include <cmath>

#include "synth/BufferOps.h"
#include "synth/ChorusSineTable.h"
#include "synth/EffectGuards.h"

namespace
{
constexpr double sineSize = kChorusSineTableSize;
constexpr double rampFrames = 2048.0;

double moveTowards(double value, double target, double step)
{
    if (value < target)
        return std::min(value + step, target);
    return std::max(value - step, target);
}

// A depth above 1 would read outside the line, a level outside 0..1 would amplify.
double clampUnit(double x)
{
    return std::clamp(x, 0.0, 1.0);
}

void wrapPhase(double& phase)
{
    if (phase < 0.0)
        phase += sineSize;
    if (phase >= sineSize)
        phase -= sineSize;
}
} // namespace

Chorus::Chorus() : sine(initChorusSineTable())
{
    setSampleRate(48000);
}

void Chorus::setSampleRate(unsigned rate)
{
    rate = std::min(rate, maxEffectSampleRate);
    if (rate == 0 || rate == sampleRate)
        return;
    sampleRate = rate;
    const double x = 6000.0 * rate / 48000.0;
    centreDelay = 0.707 * x;
    lineLength = static_cast<unsigned>(x * 1.414) + 3;
    leftLine.assign(lineLength, 0.0);
    rightLine.assign(lineLength, 0.0);
    writeIndex = 0;
    updatePhaseStep();
    silentFrames = static_cast<int>(lineLength);
    rampWait = 0;
}

void Chorus::setLevel(double x)
{
    if (std::isnan(x))
        return;
    x = clampUnit(x);
    if (x == targetLevel)
        return;
    targetLevel = x;
    levelStep = std::fabs(x - level) / rampFrames;
}

void Chorus::setDepth(double x)
{
    if (std::isnan(x))
        return;
    x = clampUnit(x);
    if (x == targetDepth)
        return;
    targetDepth = x;
    depthStep = std::fabs(x - depth) / rampFrames;
}

void Chorus::setFrequency(double hz)
{
    if (!std::isfinite(hz))
        return;
    frequency = hz;
    updatePhaseStep();
}

void Chorus::updatePhaseStep()
{
    // Up to half the rate the phase moves less than half the table a frame, so one wrap
    // per frame keeps it inside the table.
    const double nyquist = sampleRate * 0.5;
    phaseStep = std::clamp(frequency, -nyquist, nyquist) * sineSize / sampleRate;
}

void Chorus::clearLines()
{
    std::fill(leftLine.begin(), leftLine.end(), 0.0);
    std::fill(rightLine.begin(), rightLine.end(), 0.0);
}

void Chorus::process(float* left, float* right, int frames)
{
    if (frames <= 0)
        return;
    zeroNonFinite(left, frames);
    zeroNonFinite(right, frames);
    if (!isActive())
        return;

    if (isSilent(left, frames) && isSilent(right, frames))
    {
        if (silentFrames >= static_cast<int>(lineLength))
        {
            // Idle: the lines hold only silence, so settings apply at once.
            level = targetLevel;
            depth = targetDepth;
            rampWait = silentFrames;
            phase = std::fmod(phase + frames * phaseStep, sineSize);
            wrapPhase(phase);
            return;
        }
        silentFrames += frames;
    }
    else
    {
        silentFrames = 0;
    }

    if (level == targetLevel && depth == targetDepth)
    {
        processFrames<false>(left, right, frames);
        return;
    }
    processFrames<true>(left, right, frames);
    if (level == 0.0 && targetLevel == 0.0)
    {
        clearLines();
        silentFrames = static_cast<int>(lineLength);
        rampWait = 0;
    }
}

template <bool ramping>
void Chorus::processFrames(float* left, float* right, int frames)
{
    for (int i = 0; i < frames; ++i)
    {
        if constexpr (ramping)
        {
            // A unit rising from 0 first fills its line, so that it never mixes in stale silence.
            if (level > 0.0 || rampWait >= static_cast<int>(lineLength))
                level = moveTowards(level, targetLevel, levelStep);
            else
                ++rampWait;
            depth = moveTowards(depth, targetDepth, depthStep);
        }

        wrapPhase(phase);
        const auto k = static_cast<unsigned>(phase);
        const double s = sine[k] + (sine[k + 1] - sine[k]) * (phase - k);

        // Depth is at most 1, so the delay lies within 0..2 centre delays < lineLength.
        double readPosition = writeIndex - (s * depth + 1.0) * centreDelay;
        if (readPosition < 0.0)
            readPosition += lineLength;

        const double dryLeft = left[i];
        const double dryRight = right[i];
        leftLine[writeIndex] = dryLeft;
        rightLine[writeIndex] = dryRight;

        unsigned k0 = static_cast<unsigned>(readPosition);
        if (k0 >= lineLength)
            k0 = 0;
        const unsigned k1 = k0 + 1 < lineLength ? k0 + 1 : 0;
        const double f = readPosition - std::trunc(readPosition);
        const double delayedLeft = leftLine[k1] * f + leftLine[k0] * (1.0 - f);
        const double delayedRight = rightLine[k1] * f + rightLine[k0] * (1.0 - f);

        left[i] = static_cast<float>((delayedLeft - dryLeft) * level + dryLeft);
        right[i] = static_cast<float>((delayedRight - dryRight) * level + dryRight);

        if (++writeIndex == lineLength)
            writeIndex = 0;
        phase += phaseStep;
    }
}
