/*
 * Runs one read contract against both Sf2Reader sources, memory and file, over the same 16 bytes.
 * It then checks that a file source refuses anything but a regular file and that a memory source
 * treats null data as an empty block. Each read takes an absolute offset, and reads may go
 * forward, backward or follow a failed one and still return the right bytes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <string>

#include "soundfont/Sf2Reader.h"
#include "tests/support/TestPaths.h"

namespace
{
const std::string kBytes = "0123456789abcdef";

// The same read contract holds for both kinds of source over the same 16 bytes.
struct SourceFactory
{
    const char* name;
    // Builds a fresh source for each test, so the same test body runs against either kind.
    std::unique_ptr<Sf2Reader::Source> (*make)();
    friend void PrintTo(const SourceFactory& factory, std::ostream* out) { *out << factory.name; }
};

std::unique_ptr<Sf2Reader::Source> makeMemory()
{
    return std::make_unique<Sf2Reader::MemorySource>(kBytes.data(), kBytes.size());
}

std::unique_ptr<Sf2Reader::Source> makeFile()
{
    // One folder per test: the tests of this file run in parallel processes.
    std::string folder = testing::UnitTest::GetInstance()->current_test_info()->name();
    // Parameterized test names contain '/', which cannot appear in a single folder name.
    std::replace(folder.begin(), folder.end(), '/', '_');
    const auto path = testpaths::freshTempFolder("Sf2ReaderSources_" + folder) / "bytes.bin";
    // The temporary stream closes the file before the file source opens it.
    std::ofstream(path, std::ios::binary) << kBytes;
    return std::make_unique<Sf2Reader::FileSource>(path);
}

class SourceContract : public testing::TestWithParam<SourceFactory>
{
};

TEST_P(SourceContract, ReadsWithinBoundsAndRefusesBeyond)
{
    auto source = GetParam().make();
    ASSERT_EQ(source->size(), 16u);

    char buffer[17] = {};
    EXPECT_TRUE(source->read(10, buffer, 6)); // ends exactly at the end
    EXPECT_EQ(std::string(buffer, 6), "abcdef");
    EXPECT_FALSE(source->read(10, buffer, 7));
    // Reading zero bytes at offset 16, the end, succeeds. At offset 17 the offset itself is past
    // the end, so even zero bytes fail.
    EXPECT_TRUE(source->read(16, buffer, 0));
    EXPECT_FALSE(source->read(17, buffer, 0));
    EXPECT_FALSE(source->read(~uint64_t{0}, buffer, 1));
    EXPECT_FALSE(source->read(1, buffer, ~uint64_t{0})); // offset + length would wrap
}

TEST_P(SourceContract, ConsecutiveReadsAndReadsAfterAFailureGiveTheRightBytes)
{
    auto source = GetParam().make();
    char buffer[8] = {};
    ASSERT_TRUE(source->read(0, buffer, 4));
    EXPECT_EQ(std::string(buffer, 4), "0123");
    ASSERT_TRUE(source->read(4, buffer, 4));
    EXPECT_EQ(std::string(buffer, 4), "4567");
    // 8 bytes from offset 12 would pass the end. The failure must leave the source usable for the
    // next read.
    EXPECT_FALSE(source->read(12, buffer, 8));
    ASSERT_TRUE(source->read(12, buffer, 4));
    EXPECT_EQ(std::string(buffer, 4), "cdef");
    ASSERT_TRUE(source->read(2, buffer, 3)); // backwards
    EXPECT_EQ(std::string(buffer, 3), "234");
}

INSTANTIATE_TEST_SUITE_P(BothSources, SourceContract,
                         testing::Values(SourceFactory{"memory", makeMemory}, SourceFactory{"file", makeFile}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FileSource, AnythingButARegularFileIsNotOpen)
{
    const auto folder = testpaths::freshTempFolder("FileSourceNotOpen");
    for (const std::filesystem::path& path : {folder / "missing.sf2", folder, std::filesystem::path("/dev/zero")})
    {
        Sf2Reader::FileSource source(path);
        EXPECT_FALSE(source.isOpen()) << path;
        // A refused path reports size 0 and fails every read.
        EXPECT_EQ(source.size(), 0u) << path;
        char byte;
        EXPECT_FALSE(source.read(0, &byte, 1)) << path;
    }
}

TEST(MemorySource, NullDataIsAnEmptyBlock)
{
    Sf2Reader::MemorySource source(nullptr, 100);
    EXPECT_EQ(source.size(), 0u);
    char byte;
    // Zero bytes at offset 0 succeed even on an empty block.
    EXPECT_TRUE(source.read(0, &byte, 0));
    EXPECT_FALSE(source.read(0, &byte, 1));
}
} // namespace
