#include "synth/Lfo.h"

#include <algorithm>
#include <cmath>

#include "synth/ControlBlocks.h"

void Lfo::init(float newBlocksPerSecond)
{
    blocksPerSecond = newBlocksPerSecond;
    stepScale = blocksPerSecond > 0.0f ? 4.0f / blocksPerSecond : 0.0f;
    frequency = -1.0f;
    delayCounter = 0;
    delayDone = false;
    step = 0.0f;
    value = 0.0f;
}

// Folds the value back into -1..1 at either end and turns the direction round.
bool Lfo::reflect()
{
    if (value > 1.0f)
        value = 2.0f - value;
    else if (value < -1.0f)
        value = -2.0f - value;
    else
        return false;
    step = -step;
    return true;
}

void Lfo::render(float* out, int blocks, float hz, float delaySeconds)
{
    int filled = 0;
    if (!delayDone)
    {
        const unsigned delayBlocks = toControlBlocks(double(delaySeconds) * blocksPerSecond);
        if (delayCounter < delayBlocks)
        {
            const unsigned zeros = std::min(delayBlocks - delayCounter, unsigned(std::max(blocks, 0)));
            std::fill(out, out + zeros, 0.0f);
            delayCounter += zeros;
            filled = int(zeros);
        }
        delayDone = delayCounter >= delayBlocks;
    }
    const int count = blocks - filled;
    if (count <= 0)
        return;

    // Half the block rate is the fastest triangle the blocks can draw; a step of at most 2
    // per block also keeps every reflected value within -1..1.
    hz = hz > 0.0f ? std::min(hz, blocksPerSecond * 0.5f) : 0.0f;
    if (frequency < 0.0f)
    {
        frequency = hz;
        step = stepScale * hz;
        value = 0.0f;
    }

    if (hz == frequency)
    {
        for (int j = 0; j < count; ++j)
        {
            value += step;
            reflect();
            out[filled + j] = value;
        }
        return;
    }

    // Glide from the old step to the new one over this call.
    float newStep = std::copysign(stepScale * hz, step);
    for (int j = 0; j < count; ++j)
    {
        value += (float(count - j) * step + float(j) * newStep) / float(count);
        if (reflect())
            newStep = -newStep;
        out[filled + j] = value;
    }
    step = newStep;
    frequency = hz;
}
