/*
 * Owns the buffers behind a 36-entry output pointer table. The constructor sizes and zeroes the
 * connected entries and points the table at them, leaving the others null.
 */
#include "tests/support/SynthOutputs.h"

#include <algorithm>

SynthOutputs::SynthOutputs(int frames, bool channelPairs, bool effectsPair)
{
    auto connect = [&](int index) {
        buffers[index].assign(std::size_t(frames), 0.0f);
        pointers[index] = buffers[index].data();
    };
    connect(0);
    connect(1);
    if (channelPairs)
        for (int i = 2; i < 34; ++i)
            connect(i);
    if (effectsPair)
    {
        connect(34);
        connect(35);
    }
}

std::array<float*, 36> SynthOutputs::at(int offset) const
{
    std::array<float*, 36> shifted{};
    for (int i = 0; i < 36; ++i)
        shifted[i] = pointers[i] ? pointers[i] + offset : nullptr;
    return shifted;
}

void SynthOutputs::fill(float value)
{
    // Unconnected buffers are empty, so only the connected ones change.
    for (auto& b : buffers)
        std::fill(b.begin(), b.end(), value);
}
