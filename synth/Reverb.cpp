/*
 * Implements a stereo comb and all-pass reverb whose 24 delay lines are sized by setSampleRate
 * inside one buffer. process cuts the frames into pieces that end on a 64-frame grid. At each grid
 * start, startBlock steps the level toward its target and snapshots the gains. processPiece runs
 * the combs and all-passes and mixes wet and dry, ramping the gains linearly across a block when
 * they changed. endBlock commits the ramped gains and counts quiet blocks, clearing the lines
 * after enough of them. While the lines are clear, leading silent input is skipped and gain
 * changes apply at once.
 */
#include "synth/Reverb.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "synth/BufferOps.h"
#include "synth/EffectGuards.h"
#include "synth/EffectRamp.h"

namespace
{
// Delay lengths in samples at 48 kHz; the right side is the left plus 23.
constexpr unsigned combLengths[8] = {1617, 1557, 1491, 1422, 1356, 1277, 1188, 1116};
constexpr unsigned allPassLengths[4] = {225, 556, 441, 341}; // in processing order
constexpr unsigned stereoSpread = 23;

constexpr double inputGain = 0.015;
constexpr float silenceLevel = 1e-7f;
constexpr int framesUntilCleared = 16384;

// The 64-bit product avoids overflow at high rates. The result truncates and is at least 1; for
// example, 1617 at 44100 Hz gives 1485.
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

// Wraps the circular read/write index back to 0 at the line length.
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
    // A rate of 0, or one equal to the current rate, leaves the lines and their contents
    // untouched.
    rate = std::min(rate, maxEffectSampleRate);
    if (rate == 0 || rate == sampleRate)
        return;
    sampleRate = rate;

    // The total uses the same scaledLength calls as place below, so the placed lines fill the
    // buffer exactly.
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
    gridPosition = 0;
}

void Reverb::setLevel(double x)
{
    setRampTarget(x, level, targetLevel, levelStep);
}

void Reverb::setRoomSize(double x)
{
    if (std::isnan(x))
        return;
    // Feedback spans 0.7..0.98, and damping spans 0..0.4.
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
    // For example, level 0.5 gives w = 1.5 / 2.5 = 0.6 and dry = 1 / 1.6 = 0.625; at width 1, wet1
    // = 0.6 and wet2 = 0. Level 0 gives dry 1 and no wet signal, and level 1 gives dry 0.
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
    // Pieces end on the reverb's own 64-frame grid; levels and gains change only at its block
    // starts, so the result does not depend on how the frames are cut into calls.
    for (int done = 0; done < frames;)
    {
        // For example, at gridPosition 40 a call of 100 frames becomes pieces of 24, 64 and 12.
        const int n = std::min(frames - done, maxChunk - gridPosition);
        processPiece(left + done, right + done, n);
        done += n;
    }
}

void Reverb::startBlock()
{
    // Setting the applied gains equal to the new ones leaves blockRamped false, so no ramp runs.
    if (linesClear)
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
    }
    else if (level != targetLevel)
    {
        // The level moves by at most one chunk's worth of levelStep per block and never overshoots
        // the target.
        const double step = maxChunk * levelStep;
        level = level < targetLevel ? std::min(level + step, targetLevel) : std::max(level - step, targetLevel);
        level = std::clamp(level, 0.0, 1.0);
        updateGains();
    }
    blockWet1 = wet1;
    blockWet2 = wet2;
    blockDry = dry;
    // A ramp is needed only when the gains differ from those last committed by endBlock.
    blockRamped = blockWet1 != appliedWet1 || blockWet2 != appliedWet2 || blockDry != appliedDry;
    blockInputSilent = true;
    blockOutputQuiet = true;
}

void Reverb::processPiece(float* left, float* right, int n)
{
    // Runs before the inactive check, so the input is sanitised even when the reverb is bypassed.
    zeroNonFinite(left, n);
    zeroNonFinite(right, n);
    if (!isActive())
        return;
    if (gridPosition == 0)
    {
        startBlock();
        // Clear lines and a level that has jumped to 0: nothing to do from here on.
        if (!isActive() && !blockRamped)
            return;
    }

    // While the lines are clear, silent input passes unchanged.
    int skip = 0;
    // Leading silence is passed over only while the lines are clear; once any sample is processed,
    // the lines stop counting as clear.
    if (linesClear)
        while (skip < n && left[skip] == 0.0f && right[skip] == 0.0f)
            ++skip;
    if (skip < n)
    {
        linesClear = false;
        float* l = left + skip;
        float* r = right + skip;
        const int count = n - skip;
        blockInputSilent = blockInputSilent && isSilent(l, count) && isSilent(r, count);
        processCombs(l, r, count);
        const int position = gridPosition + skip;
        for (int i = 0; i < count; ++i)
        {
            double g1 = blockWet1, g2 = blockWet2, gDry = blockDry;
            if (blockRamped)
            {
                // t runs from 1/64 on the block's first frame to 1 on its last; for example,
                // position 63 gives t = 1, so each block ends exactly on its target gains.
                const double t = static_cast<double>(position + i + 1) / maxChunk;
                g1 = appliedWet1 + (blockWet1 - appliedWet1) * t;
                g2 = appliedWet2 + (blockWet2 - appliedWet2) * t;
                gDry = appliedDry + (blockDry - appliedDry) * t;
            }
            const double inLeft = l[i];
            const double inRight = r[i];
            // wet2 feeds each side with the other side's wet signal, narrowing the image as width
            // falls.
            l[i] = saturateToFloat(inLeft * gDry + wetLeft[i] * g1 + wetRight[i] * g2);
            r[i] = saturateToFloat(inRight * gDry + wetRight[i] * g1 + wetLeft[i] * g2);
        }
        blockOutputQuiet = blockOutputQuiet && isBelowLevel(l, count, silenceLevel) && isBelowLevel(r, count, silenceLevel);
    }

    gridPosition += n;
    if (gridPosition == maxChunk)
    {
        gridPosition = 0;
        endBlock();
    }
}

void Reverb::endBlock()
{
    // Nothing was processed since the lines were last cleared, so there is no tail to track.
    if (linesClear)
        return;
    if (blockRamped)
    {
        appliedWet1 = blockWet1;
        appliedWet2 = blockWet2;
        appliedDry = blockDry;
        // A ramp that reached level 0 clears the lines at once; with a zero target, isActive then
        // turns false.
        if (level == 0.0)
        {
            clearLines();
            return;
        }
    }
    if (blockInputSilent && blockOutputQuiet)
    {
        // 16384 / 64 means 256 blocks in a row with silent input and quiet output before the lines
        // clear.
        silentFrames += maxChunk;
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
    // The stack array holds maxChunk samples, so n must not exceed 64; process guarantees this
    // through the grid.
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
                // Each comb low-passes its delayed output through state before feeding it back, so
                // higher damping dulls the tail faster.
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
    // The summed comb output of each side passes through its four all-passes in series.
    runAllPasses(leftAllPasses, wetLeft);
    runAllPasses(rightAllPasses, wetRight);
}
