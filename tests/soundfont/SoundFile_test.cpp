/*
 * Tests SoundFile, which reads WAV, AIFF, FLAC, float and compressed audio into samples split into
 * a signed 16-bit high part and an 8-bit low part. Each test builds a file or memory image with
 * SampleFileWriter or hand-made RIFF bytes. It opens the data with SoundFile::open, openMemory or
 * readSampleFileInfo, then checks the header values from readInfo and the split samples from
 * readChannel or readAllFrames. Every channel read opens a fresh SoundFile. Buffers handed to
 * readChannel are prefilled with 0x55 bytes, so entries the reader never writes cannot pass as
 * zeros.
 */
#include "soundfont/SoundFile.h"

#include <cmath>
#include <cstring>
#include <limits>

#include <gtest/gtest.h>
#include <sndfile.h>
#include <sys/stat.h>

#include "tests/support/RiffBytes.h"
#include "tests/support/SampleFileWriter.h"
#include "tests/support/TestPaths.h"

namespace
{
// One sample as the reader returns it: bits 8-23 of the 24-bit value in high and bits 0-7 in low.
// The defaulted == lets EXPECT_EQ compare whole vectors of them.
struct Split
{
    int16_t high;
    uint8_t low;
    bool operator==(const Split&) const = default;
};

// A 24-bit value as the model keeps it.
Split split24(int32_t v)
{
    // The unsigned shift keeps the sign bits in bits 8-23, and the casts keep just the 16 and 8
    // bits wanted. For example, -2 is 0xFFFFFFFE, which gives high 0xFFFF (-1) and low 0xFE (254).
    return {static_cast<int16_t>(static_cast<uint32_t>(v) >> 8), static_cast<uint8_t>(v)};
}

// Opens the file afresh, reads frames values of one channel into the sentinel-filled buffers and
// pairs them up. A failed open gives an empty vector, which no non-empty expectation matches.
std::vector<Split> readChannelOf(const std::filesystem::path& path, uint16_t channel, uint32_t frames)
{
    auto file = SoundFile::open(path);
    if (!file)
        return {};
    std::vector<int16_t> high(frames, 0x5555);
    std::vector<uint8_t> low(frames, 0x55);
    EXPECT_TRUE(file->readChannel(channel, frames, high.data(), low.data()));
    std::vector<Split> result;
    for (uint32_t i = 0; i < frames; ++i)
        result.push_back({high[i], low[i]});
    return result;
}

// Distinct 24-bit values per channel and frame, full scale at both ends.
int32_t pattern24(int channel, int frame)
{
    // Frame 0 puts the 24-bit extremes on every channel: 8388607 on even channels and -8388608 on
    // odd ones.
    if (frame == 0)
        return channel % 2 ? -8388608 : 8388607;
    // For 300 frames and 4 channels the sum stays far below the int limit. Its non-negative
    // remainder minus 4194304 lies in -4194304..4194303. For example, frame 1 on channel 0 gives
    // 104729 - 4194304 = -4089575.
    return (frame * 104729 + channel * 7919) % 8388608 - 4194304;
}

// One row of the lossless suite: name labels the test, and format is a libsndfile major format
// ORed with a PCM subtype.
struct LosslessCase
{
    const char* name;
    int format;
    int channels;
    int bits; // precision the format keeps: 16, 24 or 32
};

// Lets gtest print a failing parameter by its name instead of as raw bytes.
void PrintTo(const LosslessCase& c, std::ostream* os) { *os << c.name; }

class SoundFileLossless : public testing::TestWithParam<LosslessCase>
{
};

// Every channel reads back exactly: the high 16 bits, and the low byte that a 24-bit
// or wider format keeps (bits 0-7 of a 32-bit file are dropped).
TEST_P(SoundFileLossless, ReadsEachChannelExactly)
{
    const auto& c = GetParam();
    constexpr int frames = 300;
    // Filled frame by frame with the channels interleaved, keeping one expected list per channel.
    std::vector<int32_t> written;
    std::vector<std::vector<Split>> expected(c.channels);
    for (int f = 0; f < frames; ++f)
        for (int ch = 0; ch < c.channels; ++ch)
        {
            const int32_t v24 = pattern24(ch, f);
            int32_t v = leftJustified24(v24);
            // A 16-bit format stores only the top 16 bits of the left-justified word. Those bits
            // are cleared here, and the expected low byte is 0 (v24 & ~0xFF).
            if (c.bits == 16)
                v &= ~0xFFFF;
            if (c.bits == 32)
                v |= (f + ch) & 0xFF; // bits the reader must drop
            written.push_back(v);
            expected[ch].push_back(c.bits == 16 ? split24(v24 & ~0xFF) : split24(v24));
        }
    const auto path = testpaths::freshTempFolder(std::string("lossless_") + c.name) / "sample";
    ASSERT_TRUE(SampleFileWriter(c.format, c.channels, 22050).intFrames(written).writeFile(path));

    auto file = SoundFile::open(path);
    ASSERT_TRUE(file);
    SampleFileInfo info;
    file->readInfo(info);
    EXPECT_EQ(info.channels, c.channels);
    EXPECT_EQ(info.sampleRate, 22050);
    EXPECT_EQ(info.frames, static_cast<uint32_t>(frames));
    // A file without an instrument chunk reports no instrument, no loops and base note 60.
    EXPECT_FALSE(info.hasInstrument);
    EXPECT_EQ(info.baseNote, 60);
    EXPECT_TRUE(info.loops.empty());

    for (int ch = 0; ch < c.channels; ++ch)
        EXPECT_EQ(readChannelOf(path, static_cast<uint16_t>(ch), frames), expected[ch]) << "channel " << ch;
}

// Test names come from the case name, as in
// Formats/SoundFileLossless.ReadsEachChannelExactly/wav24_stereo.
INSTANTIATE_TEST_SUITE_P(
    Formats, SoundFileLossless,
    testing::Values(LosslessCase{"wav16_mono", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 16},
                    LosslessCase{"wav24_stereo", SF_FORMAT_WAV | SF_FORMAT_PCM_24, 2, 24},
                    LosslessCase{"wav32_quad", SF_FORMAT_WAV | SF_FORMAT_PCM_32, 4, 32},
                    LosslessCase{"aiff16_stereo", SF_FORMAT_AIFF | SF_FORMAT_PCM_16, 2, 16},
                    LosslessCase{"aiff24_quad", SF_FORMAT_AIFF | SF_FORMAT_PCM_24, 4, 24},
                    LosslessCase{"flac16_stereo", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 2, 16},
                    LosslessCase{"flac24_quad", SF_FORMAT_FLAC | SF_FORMAT_PCM_24, 4, 24}),
    [](const auto& info) { return std::string(info.param.name); });

// Float and double files are scaled to 24 bits with rounding half away from zero,
// clipped to full scale; NaN becomes 0 rather than an undefined integer conversion.
TEST(SoundFile, FloatSamplesScaleRoundAndClip)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const std::vector<float> values = {0.0f, 0.5f, 1.0f, 2.0f, -1.0f, -3.0f, nan, -0.5f, 1e-6f};
    // The entries line up with values: 2.0 and -3.0 clip to the two ends, NaN reads as 0, and 1e-6
    // still comes back as 8, so tiny values are not flushed to zero.
    const std::vector<int32_t> expected = {-1, 4194303, 8388607, 8388607, -8388608, -8388608, 0, -4194304, 8};
    // Float and double files written from the same values must give identical results.
    for (int subtype : {SF_FORMAT_FLOAT, SF_FORMAT_DOUBLE})
    {
        // Folders named by the subtype number keep the two files apart.
        const auto path = testpaths::freshTempFolder("float_" + std::to_string(subtype)) / "float.wav";
        ASSERT_TRUE(SampleFileWriter(SF_FORMAT_WAV | subtype, 1).floatFrames(values).writeFile(path));
        std::vector<Split> wanted;
        for (int32_t v : expected)
            wanted.push_back(split24(v));
        EXPECT_EQ(readChannelOf(path, 0, static_cast<uint32_t>(values.size())), wanted) << "subtype " << subtype;
    }
}

// Asking for more frames than the file holds, or for a channel it does not have
// (the file changed since it was scanned), leaves zeros, not stale memory.
TEST(SoundFile, MissingFramesAndChannelsReadAsZero)
{
    const auto path = testpaths::freshTempFolder("short_read") / "stereo.wav";
    // Two stereo frames: channel 0 holds 1000 and 3, channel 1 holds -2 and 4.
    ASSERT_TRUE(SampleFileWriter(SF_FORMAT_WAV | SF_FORMAT_PCM_24, 2)
                    .intFrames({leftJustified24(1000), leftJustified24(-2), leftJustified24(3), leftJustified24(4)})
                    .writeFile(path));

    struct Case
    {
        uint16_t channel;
        bool accepted;
        std::vector<Split> expected;
    };
    // Channel 1 gets its two frames, then three zero frames, and the call succeeds. Channel 2 is
    // refused, yet all five entries are still zeroed over the 0x55 fill.
    const Case cases[] = {
        {1, true, {split24(-2), split24(4), {0, 0}, {0, 0}, {0, 0}}},
        {2, false, {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}}},
    };
    for (const auto& c : cases)
    {
        auto file = SoundFile::open(path);
        ASSERT_TRUE(file);
        std::vector<int16_t> high(5, 0x5555);
        std::vector<uint8_t> low(5, 0x55);
        EXPECT_EQ(file->readChannel(c.channel, 5, high.data(), low.data()), c.accepted);
        for (size_t i = 0; i < 5; ++i)
            EXPECT_EQ((Split{high[i], low[i]}), c.expected[i]) << "channel " << c.channel << " frame " << i;
    }
}

TEST(SoundFile, InstrumentChunkGivesBaseNoteDetuneAndLoops)
{
    const std::vector<SampleFileLoop> loops = {{10, 200}, {250, 299}};
    const auto path = testpaths::freshTempFolder("instrument") / "looped.wav";
    // 300 frames at a constant 16-bit level, with an instrument record of base note 45, detune 25
    // and two loops. They are read back through the path-based readSampleFileInfo.
    ASSERT_TRUE(SampleFileWriter(SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1)
                    .intFrames(std::vector<int32_t>(300, leftJustified16(100)))
                    .instrument(45, 25, loops)
                    .writeFile(path));
    SampleFileInfo info;
    ASSERT_TRUE(readSampleFileInfo(path.string(), info));
    EXPECT_TRUE(info.hasInstrument);
    EXPECT_EQ(info.baseNote, 45);
    EXPECT_EQ(info.detune, 25);
    EXPECT_EQ(info.loops, loops);
    EXPECT_EQ(info.frames, 300u);
}

// A 16-bit mono WAV whose sampler chunk lists more loops than an instrument record holds.
std::string waveWithLoops(uint32_t loopCount)
{
    std::string fmt;
    for (uint32_t v : {0x00010001u, 44100u, 88200u, 0x00100002u}) // PCM mono, rate, bytes/s, align 2, 16 bits
        riff::put32(fmt, v);
    std::string smpl;
    // The nine-word WAV sampler header: manufacturer, product, sample period in nanoseconds
    // (22675, about 1/44100 s), unity note 60, pitch fraction, SMPTE format and offset, the loop
    // count, and no extra sampler data.
    for (uint32_t v : {0u, 0u, 22675u, 60u, 0u, 0u, 0u, loopCount, 0u})
        riff::put32(smpl, v);
    // Each loop record is six words: cue id i, type 0 (forward), start i, end i+10, fraction 0 and
    // play count 0.
    for (uint32_t i = 0; i < loopCount; ++i)
        for (uint32_t v : {i, 0u, i, i + 10, 0u, 0u})
            riff::put32(smpl, v);
    // The data chunk is 400 zero bytes, which is 200 frames of 16-bit mono silence.
    return riff::riff("WAVE", riff::chunk("fmt ", fmt) + riff::chunk("smpl", smpl)
                                  + riff::chunk("data", std::string(400, '\0')));
}

TEST(SoundFile, InstrumentLoopsAreCappedAtSixteen)
{
    // The sampler chunk lists 20 loops; only the first 16, in file order, reach info.loops.
    const std::string image = waveWithLoops(20);
    auto file = SoundFile::openMemory(image.data(), image.size());
    ASSERT_TRUE(file);
    SampleFileInfo info;
    file->readInfo(info);
    ASSERT_TRUE(info.hasInstrument);
    ASSERT_EQ(info.loops.size(), 16u);
    // The library reports a loop's end one past the last frame the file names.
    for (uint32_t i = 0; i < info.loops.size(); ++i)
        EXPECT_EQ(info.loops[i], (SampleFileLoop{i, i + 11}));
}

// A memory image, as DLS waves arrive: the whole channel comes back, and a channel
// the wave lacks falls back to the first.
TEST(SoundFile, MemoryImageReadsWholeChannel)
{
    // Stereo frames: the left channel counts up by 1000 to 999000 and the right counts down from
    // -1, both well inside 24 bits.
    std::vector<int32_t> frames;
    for (int f = 0; f < 1000; ++f)
    {
        frames.push_back(leftJustified24(f * 1000));
        frames.push_back(leftJustified24(-f * 999 - 1));
    }
    const std::string image = SampleFileWriter(SF_FORMAT_WAV | SF_FORMAT_PCM_24, 2, 32000).intFrames(frames).writeImage();
    ASSERT_FALSE(image.empty());

    struct Case
    {
        uint16_t channel;
        int source;
    };
    // Each case names the channel asked for and the interleaved slot expected. Channel 5 does not
    // exist and reads slot 0.
    for (const Case c : {Case{1, 1}, Case{5, 0}, Case{0, 0}})
    {
        auto file = SoundFile::openMemory(image.data(), image.size());
        ASSERT_TRUE(file);
        SampleFileInfo info;
        file->readInfo(info);
        EXPECT_EQ(info.sampleRate, 32000);
        std::unique_ptr<int16_t[]> high;
        std::unique_ptr<uint8_t[]> low;
        // readAllFrames allocates both buffers itself and returns the frame count.
        ASSERT_EQ(file->readAllFrames(c.channel, high, low), 1000);
        for (int f = 0; f < 1000; ++f)
        {
            // Shifting the left-justified word right by 8 recovers the 24-bit value before it is
            // split.
            const Split want = split24(frames[2 * f + c.source] >> 8);
            ASSERT_EQ((Split{high[f], low[f]}), want) << "channel " << c.channel << " frame " << f;
        }
    }
}

TEST(SoundFile, EmptyOrBrokenImages)
{
    // An image with no frames is still a valid file and opens.
    const std::string empty = SampleFileWriter(SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1).writeImage();
    ASSERT_FALSE(empty.empty());
    auto file = SoundFile::openMemory(empty.data(), empty.size());
    ASSERT_TRUE(file);
    std::unique_ptr<int16_t[]> high(new int16_t[1]);
    std::unique_ptr<uint8_t[]> low(new uint8_t[1]);
    // With nothing to read, readAllFrames returns 0 and releases the buffers passed in, so they
    // end null rather than holding the old one-element arrays.
    EXPECT_EQ(file->readAllFrames(0, high, low), 0);
    EXPECT_FALSE(high);
    EXPECT_FALSE(low);

    // A RIFF header whose WAVE form holds only four bytes of junk and no fmt chunk.
    const std::string garbage = "RIFF\x04\x00\x00\x00WAVEjunk";
    EXPECT_FALSE(SoundFile::openMemory(garbage.data(), garbage.size()));
    EXPECT_FALSE(SoundFile::openMemory(nullptr, 100));
    // In the standard RIFF layout the 12-byte header and the 8-byte fmt chunk header end at offset
    // 20, so a 30-byte cut stops inside the 16-byte fmt body.
    const std::string cut = waveWithLoops(1).substr(0, 30);
    EXPECT_FALSE(SoundFile::openMemory(cut.data(), cut.size()));
}

struct LossyCase
{
    const char* name;
    int format;
    int sampleRate;
};

void PrintTo(const LossyCase& c, std::ostream* os) { *os << c.name; }

class SoundFileLossy : public testing::TestWithParam<LossyCase>
{
};

// Compressed formats decode with the right length, level and channel order: a sine on
// the left, silence on the right.
TEST_P(SoundFileLossy, DecodesLevelAndChannels)
{
    const auto& c = GetParam();
    SampleFileWriter writer(c.format, 2, c.sampleRate);
    // Encoders that this libsndfile build lacks are skipped rather than failed.
    if (!writer.canWrite())
        GTEST_SKIP() << "this libsndfile does not write " << c.name;
    // Half a second of a 441 Hz sine at half scale on the left and silence on the right,
    // interleaved.
    const int frames = c.sampleRate / 2;
    std::vector<float> samples;
    for (int f = 0; f < frames; ++f)
    {
        samples.push_back(0.5f * static_cast<float>(std::sin(2 * M_PI * 441.0 * f / c.sampleRate)));
        samples.push_back(0.0f);
    }
    const auto path = testpaths::freshTempFolder(std::string("lossy_") + c.name) / "sine";
    ASSERT_TRUE(writer.floatFrames(samples).writeFile(path));

    SampleFileInfo info;
    ASSERT_TRUE(readSampleFileInfo(path.string(), info));
    EXPECT_EQ(info.channels, 2);
    EXPECT_EQ(info.sampleRate, c.sampleRate);
    // The length may be off by 5% of a second either way (2205 frames at 44100 Hz), to allow for
    // codec padding.
    EXPECT_NEAR(static_cast<double>(info.frames), frames, c.sampleRate * 0.05);

    // RMS is taken over the high 16 bits only. The max with 1 avoids dividing by zero when the
    // read comes back empty.
    auto rms = [&](uint16_t channel) {
        const auto data = readChannelOf(path, channel, info.frames);
        double sum = 0;
        for (const auto& s : data)
            sum += double(s.high) * s.high;
        return std::sqrt(sum / std::max<size_t>(data.size(), 1));
    };
    // A sine of amplitude 0.5 has an RMS of 0.5*32768/sqrt(2), about 11585 in 16-bit units, and
    // 10% of that is allowed. The right channel only has to stay below 200, which leaves room for
    // coding noise.
    EXPECT_NEAR(rms(0), 0.5 * 32768 / std::sqrt(2.0), 0.1 * 11585);
    EXPECT_LT(rms(1), 200);
}

INSTANTIATE_TEST_SUITE_P(Formats, SoundFileLossy,
                         testing::Values(LossyCase{"vorbis", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 44100},
                                         LossyCase{"opus", SF_FORMAT_OGG | SF_FORMAT_OPUS, 48000},
                                         LossyCase{"mp3", SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, 44100}),
                         [](const auto& info) { return std::string(info.param.name); });

// Paths that name no readable file fail quietly: missing, not UTF-8, a FIFO (whose
// open would block), a folder; a non-ASCII UTF-8 name opens.
TEST(SoundFile, SampleFilePaths)
{
    const auto folder = testpaths::freshTempFolder("sample_paths");
    // The u8 literal gives the name in UTF-8; the first case below spells out the same bytes by
    // hand.
    const auto named = folder / std::filesystem::path(u8"Fl\u00f6te \u266f.wav");
    ASSERT_TRUE(SampleFileWriter(SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1).intFrames({0, 0}).writeFile(named));
    const auto fifo = folder / "fifo.wav";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);

    const struct
    {
        std::string path;
        bool opens;
    } cases[] = {
        {folder.string() + "/Fl\xc3\xb6te \xe2\x99\xaf.wav", true},
        {folder.string() + "/missing.wav", false},
        {folder.string() + "/Fl\xf6te.wav", false},     // Latin-1, not UTF-8
        {folder.string() + "/Fl\xc3\xb6te \xe2\x99", false}, // cut inside a character
        {fifo.string(), false},
        {folder.string(), false},
        {"", false},
    };
    for (const auto& c : cases)
    {
        SampleFileInfo info;
        EXPECT_EQ(readSampleFileInfo(c.path, info), c.opens) << c.path;
        // On failure info.frames must stay 0, while the written file holds 2 frames.
        EXPECT_EQ(info.frames, c.opens ? 2u : 0u) << c.path;
    }
}
} // namespace
