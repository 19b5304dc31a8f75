/*
 * Tests for turning a DLS "wave" list into a standalone RIFF WAVE image, and for reading that
 * image's frame count, channels, rate and single channels through libsndfile. WaveAt places the
 * list six bytes into a buffer, so each call must pass offset 6 and not 0. The last test checks
 * readChunkText clipping at the end of the source and the byte order used by appendUint32.
 */
#include "soundfont/DlsWave.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include "soundfont/ChunkBytes.h"
#include "tests/support/RiffBytes.h"
#include "tests/support/SampleFileWriter.h"

namespace
{
// Sixteen bytes used as a "fmt " body. Extraction copies them without reading them.
const std::string kFmt16(16, '\x11');

// The wave list placed after some unrelated bytes, so that offsets matter.
struct WaveAt
{
    std::string bytes;
    uint32_t offset;

    // Six filler bytes put the list at offset 6. The optional trailing bytes let a chunk declare
    // more than its list holds without running off the source.
    explicit WaveAt(const std::string& list, const std::string& after = "") : bytes("xxxxxx" + list + after), offset(6) {}
    bool extract(std::string& image)
    {
        Sf2Reader::MemorySource source(bytes.data(), bytes.size());
        return extractDlsWave(source, offset, image);
    }
};

// Only "fmt " and "data" are copied into the image, and the "wsmp" chunk and INFO list are
// dropped.
TEST(DlsWave, ImageKeepsFormatFactAndDataOnly)
{
    WaveAt wave(riff::list("wave", riff::chunk("fmt ", kFmt16) + riff::chunk("wsmp", std::string(20, 'w'))
                                       + riff::chunk("data", "1234567") + riff::list("INFO", riff::chunk("INAM", "n"))));
    std::string image;
    ASSERT_TRUE(wave.extract(image));
    EXPECT_EQ(image, riff::riff("WAVE", riff::chunk("fmt ", kFmt16) + riff::chunk("data", "1234567")));
    EXPECT_EQ(image.substr(4, 4), std::string("\x2c\0\0\0", 4)); // 44 = 4 + 24 + 16
}

// The image puts "fmt " before "fact", whatever their order in the list. The data is cut at the
// list end to "abcdef", even though 100 more bytes follow in the source.
TEST(DlsWave, ImageOrdersChunksAndCutsAtTheListEnd)
{
    // "fact" before "fmt ", and a "data" chunk that claims more than its list holds.
    const std::string fact = riff::chunk("fact", "\x05\0\0\0");
    const std::string body = fact + riff::chunk("fmt ", kFmt16) + riff::chunkDeclaring("data", 1000, "abcdef");
    WaveAt wave(riff::list("wave", body), std::string(100, 'z'));
    std::string image;
    ASSERT_TRUE(wave.extract(image));
    EXPECT_EQ(image, riff::riff("WAVE", riff::chunk("fmt ", kFmt16) + fact + riff::chunk("data", "abcdef")));
}

TEST(DlsWave, NoImageWithoutAUsableWave)
{
    const std::string fmt = riff::chunk("fmt ", kFmt16);
    const std::string data = riff::chunk("data", "1234");
    const struct
    {
        const char* why;
        std::string list;
    } cases[] = {
        {"not a list", riff::chunk("wave", fmt + data)},
        {"another list type", riff::list("INFO", fmt + data)},
        {"no format", riff::list("wave", data)},
        {"no data", riff::list("wave", fmt)},
        {"cut by the end of the source", riff::list("wave", fmt + data).substr(0, 40)},
        {"shorter than a list header", "LIST"},
    };
    for (const auto& c : cases)
    {
        WaveAt wave(c.list);
        std::string image = "untouched";
        EXPECT_FALSE(wave.extract(image)) << c.why;
    }
    std::string image;
    WaveAt wave(riff::list("wave", fmt + data));
    Sf2Reader::MemorySource source(wave.bytes.data(), wave.bytes.size());
    // An offset equal to the source size leaves no room for a list header.
    EXPECT_FALSE(extractDlsWave(source, static_cast<uint32_t>(wave.bytes.size()), image));
}

// A 24-bit stereo PCM file is written with libsndfile, wrapped in a wave list, and read back
// through the same library.
TEST(DlsWave, ReadsInfoAndChannelsThroughTheLibrary)
{
    std::vector<int32_t> frames;
    for (int f = 0; f < 50; ++f)
    {
        frames.push_back(leftJustified24(f * 4099 - 100000));
        frames.push_back(leftJustified24(-f * 3 + 7));
    }
    const std::string image = SampleFileWriter(SF_FORMAT_WAV | SF_FORMAT_PCM_24, 2, 22050).intFrames(frames).writeImage();
    WaveAt wave(riff::waveListOf(image));
    Sf2Reader::MemorySource source(wave.bytes.data(), wave.bytes.size());

    uint32_t frameCount = 0;
    uint16_t channels = 0;
    int32_t rate = 0;
    ASSERT_EQ(readDlsWaveInfo(source, wave.offset, frameCount, channels, rate), DlsWaveResult::ok);
    EXPECT_EQ(frameCount, 50u);
    EXPECT_EQ(channels, 2);
    EXPECT_EQ(rate, 22050);

    std::unique_ptr<int16_t[]> high;
    std::unique_ptr<uint8_t[]> low;
    uint32_t length = 0;
    ASSERT_EQ(readDlsWaveChannel(source, wave.offset, 1, high, low, length), DlsWaveResult::ok);
    ASSERT_EQ(length, 50u);
    for (int f = 0; f < 50; ++f)
    {
        // Shifting by 8 gives the 24-bit sample. high receives its top 16 bits and low its bottom
        // 8.
        const int32_t v = frames[2 * f + 1] >> 8;
        EXPECT_EQ(high[f], static_cast<int16_t>(v >> 8));
        EXPECT_EQ(low[f], static_cast<uint8_t>(v));
    }

    // Not a wave at that offset, or a format the library rejects.
    EXPECT_EQ(readDlsWaveChannel(source, wave.offset + 1, 0, high, low, length), DlsWaveResult::noWave);
    EXPECT_FALSE(high);
    EXPECT_EQ(length, 0u);
    // The format tag is changed to 0x9999. libsndfile rejects it, and frameCount keeps its earlier
    // value of 77.
    WaveAt odd(riff::list("wave", riff::chunk("fmt ", std::string("\x99\x99\x01\0", 4) + kFmt16.substr(4))
                                      + riff::chunk("data", "1234")));
    Sf2Reader::MemorySource oddSource(odd.bytes.data(), odd.bytes.size());
    frameCount = 77;
    EXPECT_EQ(readDlsWaveInfo(oddSource, odd.offset, frameCount, channels, rate), DlsWaveResult::unreadable);
    EXPECT_EQ(frameCount, 77u);
    EXPECT_EQ(readDlsWaveChannel(oddSource, odd.offset, 0, high, low, length), DlsWaveResult::unreadable);
}

// readChunkText returns only the bytes that lie inside the source. An offset at or past the end,
// even 2^40, gives an empty string.
TEST(ChunkBytes, ReadsAreCutAtTheSourceEnd)
{
    const std::string bytes = "0123456789";
    Sf2Reader::MemorySource source(bytes.data(), bytes.size());
    const struct
    {
        uint64_t offset;
        uint32_t size;
        std::string expected;
    } cases[] = {
        {2, 3, "234"}, {7, 100, "789"}, {9, 1, "9"}, {10, 1, ""}, {11, 0, ""}, {uint64_t{1} << 40, 5, ""}, {0, 0, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(readChunkText(source, c.offset, c.size), c.expected) << c.offset << " " << c.size;

    std::string out = "x";
    // appendUint32 writes little-endian, so 0x04030201 adds the bytes 01 02 03 04.
    appendUint32(out, 0x04030201);
    EXPECT_EQ(out, std::string("x\x01\x02\x03\x04"));
}
} // namespace
