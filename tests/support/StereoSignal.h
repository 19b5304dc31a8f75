#pragma once

#include <algorithm>
#include <cmath>
#include <vector>

// A stereo test signal and a way to push it through an in-place effect the way the synthesiser
// does: in blocks of at most 64 frames.
struct StereoSignal
{
    explicit StereoSignal(std::size_t frames = 0) : left(frames, 0.0f), right(frames, 0.0f) {}
    std::size_t size() const { return left.size(); }
    void impulse(std::size_t frame, float value = 1.0f) { left[frame] = right[frame] = value; }

    std::vector<float> left, right;
};

template <typename Effect>
void processInBlocks(Effect& effect, StereoSignal& signal, int blockFrames = 64)
{
    const int frames = static_cast<int>(signal.size());
    for (int offset = 0; offset < frames; offset += blockFrames)
        effect.process(signal.left.data() + offset, signal.right.data() + offset,
                       std::min(blockFrames, frames - offset));
}

// Energy of frames [begin, end) of one channel.
inline double energy(const std::vector<float>& channel, std::size_t begin, std::size_t end)
{
    double sum = 0.0;
    for (std::size_t i = begin; i < end; ++i)
        sum += double(channel[i]) * channel[i];
    return sum;
}

inline bool allFinite(const StereoSignal& signal)
{
    auto finite = [](float x) { return std::isfinite(x); };
    return std::all_of(signal.left.begin(), signal.left.end(), finite) &&
           std::all_of(signal.right.begin(), signal.right.end(), finite);
}
