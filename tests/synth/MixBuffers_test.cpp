/*
 * Checks MixBuffers, the buffer set that voices are mixed into block by block. It covers sizing in
 * whole 64-frame blocks with a capacity cap, optional per-channel stereo pairs, and routing of a
 * voice's dry and send gains. It also covers block-wise voice rendering that keeps a leftover
 * across calls. VoiceRig supplies a voice playing a looping sine, so chunked mixing can be
 * compared sample for sample with one uninterrupted render.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numeric>
#include <vector>

#include "synth/Generators.h"
#include "synth/MixBuffers.h"
#include "synth/Voice.h"
#include "tests/support/VoiceRig.h"

namespace
{
// Fills the first four gains from left and the next four from right, and marks a side on when any
// of its gains is nonzero.
VoiceMixGains gainsOf(std::initializer_list<float> left, std::initializer_list<float> right)
{
    VoiceMixGains g;
    std::copy(left.begin(), left.end(), g.gains);
    std::copy(right.begin(), right.end(), g.gains + 4);
    g.leftOn = std::any_of(left.begin(), left.end(), [](float x) { return x != 0.0f; });
    g.rightOn = std::any_of(right.begin(), right.end(), [](float x) { return x != 0.0f; });
    return g;
}

std::vector<float> frames(const float* buffer, int count) { return std::vector<float>(buffer, buffer + count); }

// A looping sine, so that the voice sounds for as long as a test renders.
void loopingSine(VoiceRig& rig)
{
    // 4410 frames of a sine with a 100-frame period, looped over the whole sample; setting
    // sampleModes to 1 makes the voice use that loop.
    rig.sample.setData(testsamples::sine(4410, 441.0 / 44100));
    rig.sample.loopStartAt = 0;
    rig.sample.loopEndAt = 4410;
    rig.zone().set(gen::sampleModes, 1);
}
} // namespace

TEST(MixBuffers, SizeGrowsInWholeBlocksAndChannelPairsComeOnce)
{
    MixBuffers mix;
    mix.setChannelUsed(3, true); // no channel pairs yet
    EXPECT_FALSE(mix.isChannelUsed(3));

    mix.setSize(100, false);
    // Capacity rounds up to whole 64-frame blocks, so 100 becomes 128.
    EXPECT_EQ(mix.capacity(), 128);
    EXPECT_FALSE(mix.hasChannelBuffers());
    float* before = mix.buffer(MixBuffers::dryLeft);
    before[5] = 1.0f;
    mix.setSize(64, false); // smaller and nothing new: unchanged
    EXPECT_EQ(mix.buffer(MixBuffers::dryLeft), before);
    EXPECT_EQ(before[5], 1.0f);

    // Asking for channel pairs at a smaller size keeps capacity at 128 but adds the pairs, zeroed
    // like the shared buffers.
    mix.setSize(64, true);
    EXPECT_EQ(mix.capacity(), 128);
    ASSERT_TRUE(mix.hasChannelBuffers());
    for (int b = 0; b < MixBuffers::bufferCount; ++b)
        EXPECT_EQ(frames(mix.buffer(b), 128), std::vector<float>(128, 0.0f)) << b;
    EXPECT_EQ(frames(mix.channelRight(15), 128), std::vector<float>(128, 0.0f));
    mix.setSize(64, false); // channel pairs are never dropped
    EXPECT_TRUE(mix.hasChannelBuffers());

    mix.setChannelUsed(3, true);
    // Channels -1 and 16 lie outside the 16 pairs and are ignored.
    mix.setChannelUsed(-1, true);
    mix.setChannelUsed(16, true);
    EXPECT_TRUE(mix.isChannelUsed(3));
    EXPECT_FALSE(mix.isChannelUsed(-1) || mix.isChannelUsed(16));

    // A host asking for enormous blocks gets them in chunks instead of a huge allocation.
    mix.setSize(1 << 30, false);
    EXPECT_EQ(mix.capacity(), MixBuffers::maxCapacity);
    // A negative size leaves the capacity where it was.
    mix.setSize(-5, false);
    EXPECT_EQ(mix.capacity(), MixBuffers::maxCapacity);

    // Released, no channel counts as in use: there is no pair left to write to.
    mix.release();
    EXPECT_EQ(mix.capacity(), 0);
    EXPECT_FALSE(mix.isChannelUsed(3));
}

TEST(MixBuffers, AddVoiceRoutesEachSendAndSide)
{
    MixBuffers mix;
    mix.setSize(64, true);
    mix.setChannelUsed(5, true);
    const std::vector<float> source(64, 2.0f);
    struct Case
    {
        const char* name;
        VoiceMixGains gains;
        int channel;
        std::vector<float> expected; // first frame of the 8 buffers, then channel 5 left and right
    };
    // Source frames are 2, so each expected value is twice a gain. The buffers run dry left, dry
    // right, then left and right for each of three sends; "sends" thus gives 0.25 x 2 = 0.5 and 1
    // x 2 = 2 for the first send. Channel 5's pair is in use, so its dry gains go to that pair
    // instead of the dry buffers. Channel 6's pair is not in use, so it mixes dry.
    const Case cases[] = {
        {"centre dry", gainsOf({0.5f, 0, 0, 0}, {0.5f, 0, 0, 0}), 0, {1, 1, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"sends", gainsOf({0, 0.25f, 0.5f, 1}, {0, 1, 0.5f, 0.25f}), 0, {0, 0, 0.5f, 2, 1, 1, 2, 0.5f, 0, 0}},
        {"full right", gainsOf({0, 0, 0, 0}, {1, 0, 0, 0}), 2, {0, 2, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"own channel pair", gainsOf({1, 0.5f, 0, 0}, {0.25f, 0, 0, 0}), 5, {0, 0, 1, 0, 0, 0, 0, 0, 2, 0.5f}},
        {"pair not in use", gainsOf({1, 0, 0, 0}, {1, 0, 0, 0}), 6, {2, 2, 0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        mix.clear(64);
        // The voice is mixed at offset 10 for 20 frames, on the case's channel.
        mix.addVoice(source.data(), 10, 20, c.gains, c.channel);
        std::vector<float> first;
        for (int b = 0; b < MixBuffers::bufferCount; ++b)
            first.push_back(mix.buffer(b)[10]);
        first.push_back(mix.channelLeft(5)[10]);
        first.push_back(mix.channelRight(5)[10]);
        EXPECT_EQ(first, c.expected);
        // Only frames 10 to 29 are touched.
        EXPECT_EQ(mix.buffer(MixBuffers::dryLeft)[9] + mix.buffer(MixBuffers::dryRight)[30], 0.0f);
    }
}

TEST(MixBuffers, VoicesKeepTheirBlockGridWhateverTheChunkLengths)
{
    // Mixed in chunks of any length, a voice sounds exactly as rendered in one go.
    VoiceRig reference;
    loopingSine(reference);
    reference.start();
    const std::vector<float> whole = reference.render(640);
    // The dry left gain, which scaled by the raw render gives what the mix should hold.
    const float gain = reference.voice->computeMixGains().gains[0];

    const std::vector<std::vector<int>> splits = {
        {100, 28, 512}, {1, 63, 64, 512}, {64, 64, 512}, {30, 30, 30, 38, 500, 12}, {640}, {17, 623}};
    for (const auto& chunks : splits)
    {
        SCOPED_TRACE(testing::Message() << chunks.size() << " chunks, first " << chunks[0]);
        VoiceRig rig;
        loopingSine(rig);
        rig.start();
        MixBuffers mix;
        mix.setSize(640, false);
        std::vector<float> mixed;
        int blocks = 0, done = 0;
        for (int n : chunks)
        {
            mix.clear(n);
            const int rendered = mix.renderVoice(*rig.voice, n);
            // Only what the leftover could not cover is rendered, in whole blocks.
            const int covered = done % 64 ? 64 - done % 64 : 0;
            EXPECT_EQ(rendered, n > covered ? (n - covered + 63) / 64 : 0);
            blocks += rendered;
            done += n;
            const float* left = mix.buffer(MixBuffers::dryLeft);
            mixed.insert(mixed.end(), left, left + n);
        }
        EXPECT_EQ(blocks, 10);
        ASSERT_EQ(mixed.size(), whole.size());
        for (std::size_t i = 0; i < whole.size(); ++i)
            ASSERT_EQ(mixed[i], whole[i] * gain) << i;
    }
}

TEST(MixBuffers, FinishedVoiceOnlyPlaysOutItsLeftover)
{
    VoiceRig rig;
    loopingSine(rig);
    rig.start();
    MixBuffers mix;
    mix.setSize(128, false);
    mix.clear(100);
    // 100 frames take 2 blocks, leaving 28 rendered frames over.
    EXPECT_EQ(mix.renderVoice(*rig.voice, 100), 2);
    rig.voice->finish();

    mix.clear(128);
    // A finished voice renders no new block; only its 28 leftover frames reach the mix.
    EXPECT_EQ(mix.renderVoice(*rig.voice, 128), 0);
    const float* left = mix.buffer(MixBuffers::dryLeft);
    double leftoverEnergy = 0, restEnergy = 0;
    for (int i = 0; i < 28; ++i)
        leftoverEnergy += left[i] * left[i];
    for (int i = 28; i < 128; ++i)
        restEnergy += left[i] * left[i];
    EXPECT_GT(leftoverEnergy, 0.0);
    EXPECT_EQ(restEnergy, 0.0);
    EXPECT_EQ(rig.voice->leftover.count, 0);
}
