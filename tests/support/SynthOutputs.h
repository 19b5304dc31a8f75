#pragma once

#include <array>
#include <vector>

// The 36-entry output table of Synth::render over owned buffers: the main pair always, the 16
// channel pairs and the effects pair when asked for; the others stay null.
class SynthOutputs
{
public:
    SynthOutputs(int frames, bool channelPairs = false, bool effectsPair = false);

    float* const* table() { return pointers.data(); }
    // The frames of one table entry; empty when it is not connected.
    const std::vector<float>& output(int index) const { return buffers[index]; }
    const std::vector<float>& left() const { return buffers[0]; }
    const std::vector<float>& right() const { return buffers[1]; }
    // The same table shifted by offset frames, for rendering a range in pieces.
    std::array<float*, 36> at(int offset) const;
    void fill(float value);

private:
    std::array<std::vector<float>, 36> buffers;
    std::array<float*, 36> pointers{};
};
