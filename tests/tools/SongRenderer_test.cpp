/*
 * Drives SongRenderer with a minimal SF2 built in memory and events placed at fractional frame
 * positions. It checks that each event starts at its rounded frame whatever the block size, and
 * that output is identical across block sizes. It also checks that rendering stops once voices
 * have died, or at the tail limit, or after one block for an empty song.
 */
#include "tools/render/SongRenderer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "soundfont/Sf2Reader.h"
#include "soundfont/SynthSoundfontFile.h"
#include "synth/SynthTables.h"
#include "tests/support/Sf2Writer.h"

namespace
{
// Used both to turn frame positions into event seconds and as the renderer's rate, so
// event(1000.4, ...) lands at 1000.4 / 48000 s.
constexpr int rate = 48000;

std::shared_ptr<const SynthSoundfontFile> sineSoundfont()
{
    Sf2Writer writer = Sf2Writer::minimal();
    writer.instruments[0].bags[0].generators.push_back({54, 1}); // loops until released
    const std::string bytes = writer.build();
    Sf2Reader::MemorySource source(bytes.data(), bytes.size());
    std::string error;
    // A load failure is recorded by EXPECT_TRUE, but a null font is still returned to the caller.
    std::shared_ptr<const SynthSoundfontFile> font = SynthSoundfontFile::loadSf2(source, error);
    EXPECT_TRUE(font) << error;
    return font;
}

MidiFileEvent event(double frame, uint8_t status, uint8_t data1, uint8_t data2)
{
    MidiFileEvent e;
    // Times are stored in seconds, so the renderer has to turn them back into frames itself.
    e.seconds = frame / rate;
    e.bytes[0] = status;
    e.bytes[1] = data1;
    e.bytes[2] = data2;
    e.size = 3;
    return e;
}

struct Rendered
{
    std::vector<float> left, right;
    SongRenderer::Statistics statistics;
};

Rendered render(const MidiFileSong& song, int blockFrames)
{
    // The synth tables are initialised before each renderer is built.
    initSynthTables();
    SongRenderer::Settings settings;
    settings.rate = rate;
    settings.blockFrames = blockFrames;
    SongRenderer renderer(sineSoundfont(), settings);
    Rendered out;
    const bool done = renderer.render(
        song,
        [&out](const float* l, const float* r, int frames) {
            out.left.insert(out.left.end(), l, l + frames);
            out.right.insert(out.right.end(), r, r + frames);
            return true;
        },
        out.statistics);
    EXPECT_TRUE(done);
    return out;
}

// Two sustained notes at times that fall between frames and off every block boundary.
MidiFileSong twoNotes()
{
    // The first note-on at 1000.4 rounds to frame 1000, which is offset 40 in the 64-frame block
    // starting at 960. The second, at 3332.6, rounds to 3333, offset 5 in block 52. The note-offs
    // follow at 6000 and 6001.
    MidiFileSong song;
    song.events = {event(1000.4, 0x90, 60, 100), event(3332.6, 0x91, 67, 90), event(6000, 0x80, 60, 0),
                   event(6001, 0x81, 67, 0)};
    song.lengthSeconds = 6001.0 / rate;
    return song;
}

TEST(SongRendererTest, EventsSoundAtTheirNearestFrameWhateverTheBlockSize)
{
    const Rendered reference = render(twoNotes(), 64);
    // Frames 0 to 999 must be exactly zero. Had 1000.4 been rounded up or delayed to a block
    // start, the onset test below would fail instead.
    for (size_t i = 0; i < 1000; ++i)
        ASSERT_EQ(reference.left[i], 0.0f) << i;
    double onset = 0.0;
    for (size_t i = 1000; i < 1064; ++i)
        onset = std::max(onset, double(std::abs(reference.left[i])));
    EXPECT_GT(onset, 0.01);
    // The second note starts before the first ends, so two voices sound together.
    EXPECT_EQ(reference.statistics.peakVoices, 2);

    // A 1-frame block, 63 and 100 (which cut 64-frame blocks unevenly), and 4097, which is longer
    // than the first onset.
    for (int block : {1, 63, 100, 4097})
    {
        SCOPED_TRACE(block);
        const Rendered pieces = render(twoNotes(), block);
        // Only the shared prefix is compared, because rendering stops on a block boundary and so
        // the lengths differ between block sizes.
        const size_t common = std::min(pieces.left.size(), reference.left.size());
        // The prefix must pass frame 6001, so that both note-offs fall inside the comparison.
        ASSERT_GT(common, 6001u);
        EXPECT_TRUE(std::equal(reference.left.begin(), reference.left.begin() + common, pieces.left.begin()));
        EXPECT_TRUE(std::equal(reference.right.begin(), reference.right.begin() + common, pieces.right.begin()));
    }
}

TEST(SongRendererTest, RenderingEndsOnceTheVoicesDiedOrTenSecondsAfterTheSong)
{
    const Rendered released = render(twoNotes(), 512);
    EXPECT_GT(released.statistics.frames, 6001);
    EXPECT_LT(released.statistics.frames, 6001 + 5 * rate); // the release is well under 5 s
    // The frame count in the statistics must match the frames actually delivered to the callback.
    EXPECT_EQ(int64_t(released.left.size()), released.statistics.frames);

    MidiFileSong held;
    // The note is never released, so only the tail limit ends rendering. That limit is 0.5 s plus
    // maxTailSeconds, and the run may overshoot it by less than one 512-frame block.
    held.events = {event(10, 0x90, 60, 100)};
    held.lengthSeconds = 0.5;
    const Rendered stuck = render(held, 512);
    const int64_t limit = SongRenderer::frameOf(0.5 + SongRenderer::maxTailSeconds, rate);
    EXPECT_GE(stuck.statistics.frames, limit);
    EXPECT_LT(stuck.statistics.frames, limit + 512);

    const Rendered empty = render(MidiFileSong{}, 512);
    // A song with no events still renders one full block.
    EXPECT_EQ(empty.statistics.frames, 512);
}
} // namespace
