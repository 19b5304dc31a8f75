#include "synth/Chorus.h"

#include <algorithm>
#include <cmath>

#include "synth/ChorusSineTable.h"
#include "synth/EffectGuards.h"
#include "synth/EffectRamp.h"

namespace
{
constexpr double sineSize = kChorusSineTableSize;

double moveTowards(double value, double target, double step)
{
    if (value < target)
        return std::min(value + step, target);
    return std::max(value - step, target);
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
    gridPosition = 0;
    idleBlock = false;
}

void Chorus::setLevel(double x)
{
    setRampTarget(x, level, targetLevel, levelStep);
}

void Chorus::setDepth(double x)
{
    setRampTarget(x, depth, targetDepth, depthStep);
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
    // Pieces end on the unit's own 64-frame grid and every decision is taken per frame or at a
    // block end, so the result does not depend on how the frames are cut into calls.
    for (int done = 0; done < frames;)
    {
        const int n = std::min(frames - done, blockFrames - gridPosition);
        processPiece(left + done, right + done, n);
        done += n;
    }
}

void Chorus::processPiece(float* left, float* right, int n)
{
    if (!isActive())
        return;
    const int filled = static_cast<int>(lineLength);
    if (gridPosition == 0)
        idleBlock = silentFrames >= filled;
    int i = 0;
    if (idleBlock)
    {
        // The lines hold only silence: silent input passes, only the modulation moves on.
        for (; i < n && left[i] == 0.0f && right[i] == 0.0f; ++i)
        {
            wrapPhase(phase);
            phase += phaseStep;
        }
        idleBlock = i == n;
    }
    for (; i < n; ++i)
    {
        const bool silent = left[i] == 0.0f && right[i] == 0.0f;
        silentFrames = silent ? std::min(silentFrames + 1, filled) : 0;
        processFrame(left[i], right[i], level != targetLevel || depth != targetDepth);
        if (level == 0.0 && targetLevel == 0.0)
        {
            // Faded out: the rest passes unchanged.
            stop();
            return;
        }
    }

    gridPosition += n;
    if (gridPosition < blockFrames)
        return;
    gridPosition = 0;
    if (idleBlock)
    {
        // A whole block of silence while idle: settings apply at once.
        level = targetLevel;
        depth = targetDepth;
        rampWait = silentFrames;
        if (level == 0.0)
            stop();
    }
}

void Chorus::stop()
{
    clearLines();
    silentFrames = static_cast<int>(lineLength);
    rampWait = 0;
    gridPosition = 0;
}

void Chorus::processFrame(float& left, float& right, bool ramping)
{
    if (ramping)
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

    const double dryLeft = left;
    const double dryRight = right;
    leftLine[writeIndex] = dryLeft;
    rightLine[writeIndex] = dryRight;

    unsigned k0 = static_cast<unsigned>(readPosition);
    if (k0 >= lineLength)
        k0 = 0;
    const unsigned k1 = k0 + 1 < lineLength ? k0 + 1 : 0;
    const double f = readPosition - std::trunc(readPosition);
    const double delayedLeft = leftLine[k1] * f + leftLine[k0] * (1.0 - f);
    const double delayedRight = rightLine[k1] * f + rightLine[k0] * (1.0 - f);

    left = static_cast<float>((delayedLeft - dryLeft) * level + dryLeft);
    right = static_cast<float>((delayedRight - dryRight) * level + dryRight);

    if (++writeIndex == lineLength)
        writeIndex = 0;
    phase += phaseStep;
}
