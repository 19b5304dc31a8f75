#include "synth/Lfo.h"

#include <algorithm>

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

// Folds the value back into [-1, 1]; true when the direction reversed. Repeated, so that a
// step longer than the whole range (a fast LFO at a low output rate) still ends inside.
bool Lfo::fold()
{
    bool reversed = false;
    for (int i = 0; i < 64 && (value > 1.0f || value < -1.0f); ++i)
    {
        value = value > 1.0f ? 2.0f - value : -2.0f - value;
        reversed = !reversed;
    }
    return reversed;
}

void Lfo::render(float* out, int blocks, float newFrequency, float delaySeconds)
{
    int i = 0;
    if (!delayDone)
    {
        double end = double(delaySeconds) * blocksPerSecond;
        unsigned endBlock = end > 0.0 ? (end >= 4294967295.0 ? 4294967295u : unsigned(end)) : 0u;
        if (delayCounter < endBlock)
        {
            unsigned zeros = std::min(endBlock - delayCounter, unsigned(blocks));
            std::fill(out, out + zeros, 0.0f);
            delayCounter += zeros;
            i = int(zeros);
        }
        delayDone = delayCounter >= endBlock;
    }
    const int remaining = blocks - i;
    if (remaining <= 0)
        return;
    // Half the block rate is the fastest triangle the blocks can draw; beyond it (or for a
    // NaN or infinite rate) the step would outgrow what folding can bring back into range.
    newFrequency = newFrequency > 0.0f ? std::min(newFrequency, blocksPerSecond * 0.5f) : 0.0f;
    if (frequency < 0.0f)
    {
        frequency = newFrequency;
        step = stepScale * newFrequency;
        value = 0.0f;
    }
    if (newFrequency != frequency)
    {
        // Glide from the old step to the new one, keeping the direction.
        float target = stepScale * newFrequency;
        if ((target < 0.0f) != (step < 0.0f))
            target = -target;
        for (int j = 0; j < remaining; ++j)
        {
            value += (float(remaining - j) * step + float(j) * target) / float(remaining);
            if (fold())
            {
                step = -step;
                target = -target;
            }
            out[i + j] = value;
        }
        step = target;
        frequency = newFrequency;
        return;
    }
    for (int j = 0; j < remaining; ++j)
    {
        value += step;
        if (fold())
            step = -step;
        out[i + j] = value;
    }
}
