/*
 * Owns the aligned mixing buffers and spreads each voice's output into them. renderVoice first
 * mixes the frames left over from the voice's previous call, then renders the rest in whole
 * 64-frame blocks into the scratch buffer, mixes the part this call needs through addVoice and
 * stores the tail back in the voice with the gains it was rendered with. addVoice picks for each
 * side the dry buffer, the voice's channel pair when that channel is in use, and the three send
 * buffers, skipping zero gains.
 */
#include "synth/MixBuffers.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "synth/AlignedFloats.h"
#include "synth/BufferOps.h"
#include "synth/Voice.h"
#include "synth/VoiceParam.h"

namespace
{
constexpr int blockFrames = Voice::kBlockFrames;

int roundUpToBlocks(int frames)
{
    // 100 frames become 128; 0 stays 0.
    return (frames + blockFrames - 1) / blockFrames * blockFrames;
}

void zero(float* buffer, int frames)
{
    // Skips buffers not allocated yet or already released.
    if (buffer)
        std::memset(buffer, 0, sizeof(float) * std::size_t(frames));
}
} // namespace

MixBuffers::~MixBuffers()
{
    release();
}

void MixBuffers::release()
{
    for (float*& b : buffers)
        freeAlignedFloats(std::exchange(b, nullptr));
    for (int c = 0; c < channelCount; ++c)
    {
        freeAlignedFloats(std::exchange(channelLefts[c], nullptr));
        freeAlignedFloats(std::exchange(channelRights[c], nullptr));
        channelUsed[c] = false; // no pair to write to any more
    }
    freeAlignedFloats(std::exchange(scratch, nullptr));
    capacityFrames = 0;
    channelBuffers = false;
}

void MixBuffers::setSize(int frames, bool channelOutputs)
{
    // Capacity never shrinks and stays a multiple of 64 no larger than maxCapacity, itself a
    // multiple of 64.
    const int wanted = std::max(capacityFrames, roundUpToBlocks(std::clamp(frames, 0, maxCapacity)));
    const bool wantChannels = channelBuffers || channelOutputs;
    if (wanted == capacityFrames && wantChannels == channelBuffers)
        return;

    // release clears the channel flags, so they are saved across it; the new buffers come back
    // zeroed, so earlier contents are lost.
    bool used[channelCount];
    std::copy(std::begin(channelUsed), std::end(channelUsed), used);
    release();
    capacityFrames = wanted;
    channelBuffers = wantChannels;
    std::copy(std::begin(used), std::end(used), channelUsed);

    auto allocate = [&] {
        float* b = allocateAlignedFloats(std::size_t(capacityFrames));
        zero(b, capacityFrames);
        return b;
    };
    for (float*& b : buffers)
        b = allocate();
    scratch = allocate();
    if (channelBuffers)
        for (int c = 0; c < channelCount; ++c)
        {
            channelLefts[c] = allocate();
            channelRights[c] = allocate();
        }
}

void MixBuffers::clear(int frames)
{
    frames = std::clamp(frames, 0, capacityFrames);
    for (float* b : buffers)
        zero(b, frames);
    for (int c = 0; c < channelCount; ++c)
        if (channelUsed[c])
        {
            zero(channelLefts[c], frames);
            zero(channelRights[c], frames);
        }
}

void MixBuffers::setChannelUsed(int channel, bool used)
{
    if (channel >= 0 && channel < channelCount)
        channelUsed[channel] = used && channelBuffers;
}

float* MixBuffers::dryDestination(int side, int channel) const
{
    if (isChannelUsed(channel))
        return side == 0 ? channelLefts[channel] : channelRights[channel];
    return buffers[side == 0 ? dryLeft : dryRight];
}

void MixBuffers::addVoice(const float* source, int offset, int count, const VoiceMixGains& gains, int channel)
{
    for (int side = 0; side < 2; ++side)
    {
        if (!(side == 0 ? gains.leftOn : gains.rightOn))
            continue;
        // Per side: dry, reverb only, chorus only, chorus then reverb.
        for (int send = 0; send < 4; ++send)
        {
            // Four gains per side; send s of side d goes to buffers[s * 2 + d], e.g. chorus then
            // reverb on the right is gains[7] into buffer 7.
            const float gain = gains.gains[side * 4 + send];
            if (gain == 0.0f)
                continue;
            float* destination = send == 0 ? dryDestination(side, channel) : buffers[send * 2 + side];
            addScaledBuffer(destination + offset, source, count, gain);
        }
    }
}

int MixBuffers::renderVoice(Voice& voice, int frames)
{
    frames = std::clamp(frames, 0, capacityFrames);
    Voice::Leftover& leftover = voice.leftover;
    const int channel = voice.parameters().channel();
    // Leftover frames are consumed first so the voice keeps its 64-frame grid.
    const int fromLeftover = std::min(leftover.count, frames);

    int fresh = 0, rendered = 0;
    bool audible = false;
    VoiceMixGains gains;
    // A finished voice renders nothing; frames beyond its leftover stay silent.
    if (frames > leftover.count && !voice.isFinished())
    {
        fresh = frames - leftover.count;
        // E.g. 100 frames with 20 left over: 20 come from the leftover, 80 are needed, 128 are
        // rendered and mixed at offset 20, and 48 become the new leftover. With 10 frames and 48
        // left over nothing is rendered and 38 remain.
        rendered = roundUpToBlocks(fresh);
        audible = voice.render(scratch, rendered);
        gains = voice.computeMixGains();
    }

    // The leftover is mixed with the gains of the call that rendered it.
    if (fromLeftover > 0 && leftover.audible)
        addVoice(leftover.frames + leftover.offset, 0, fromLeftover, leftover.gains, channel);
    if (fresh > 0 && audible)
        addVoice(scratch, fromLeftover, fresh, gains, channel);
    leftover.offset += fromLeftover;
    leftover.count -= fromLeftover;

    // The new tail, under one block, may only replace the old leftover after that has been mixed
    // above.
    if (rendered > fresh)
    {
        std::copy(scratch + fresh, scratch + rendered, leftover.frames);
        leftover.offset = 0;
        leftover.count = rendered - fresh;
        leftover.gains = gains;
        leftover.audible = audible;
    }
    // Counts blocks actually rendered, 0 when the leftover covered the call.
    return rendered / blockFrames;
}
