/*
 * Checks that MemoryReadStream clamps seek positions to the range 0..length and that reads are cut
 * short at the end of the block.
 */
#include "soundfont/MemoryReadStream.h"

#include <cstdio>
#include <limits>

#include <gtest/gtest.h>

namespace
{
TEST(MemoryReadStream, SeeksStayInsideTheBlock)
{
    const char block[10] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    constexpr int64_t big = std::numeric_limits<int64_t>::max();
    // Each case first seeks to start, then applies offset with whence. For example, start 5 plus
    // big from SEEK_CUR would overflow int64_t and is clamped to 10. An unknown whence of 99
    // leaves the position at 6.
    const struct
    {
        int64_t start;
        int64_t offset;
        int whence;
        int64_t expected;
    } cases[] = {
        {0, 4, SEEK_SET, 4},     {0, -10, SEEK_SET, 0},   {3, 2, SEEK_CUR, 5},    {3, -5, SEEK_CUR, 0},
        {0, -3, SEEK_END, 7},    {0, 10, SEEK_END, 10},   {0, 20, SEEK_SET, 10},  {6, 1, 99, 6},
        {5, big, SEEK_CUR, 10},  {5, -big - 1, SEEK_END, 0},
    };
    for (const auto& c : cases)
    {
        MemoryReadStream stream(block, sizeof block);
        stream.seek(c.start, SEEK_SET);
        EXPECT_EQ(stream.seek(c.offset, c.whence), c.expected) << c.start << " " << c.offset << " " << c.whence;
        EXPECT_EQ(stream.tell(), c.expected);
    }
}

TEST(MemoryReadStream, ReadsStopAtTheEnd)
{
    const char block[5] = {'a', 'b', 'c', 'd', 'e'};
    MemoryReadStream stream(block, sizeof block);
    char buffer[8] = {};
    stream.seek(3, SEEK_SET);
    EXPECT_EQ(stream.read(buffer, 8), 2);
    EXPECT_EQ(std::string(buffer, 2), "de");
    EXPECT_EQ(stream.read(buffer, 8), 0);
    // A negative count reads nothing rather than being taken as a huge size.
    EXPECT_EQ(stream.read(buffer, -1), 0);
    EXPECT_EQ(stream.length(), 5);

    // A null block reports length 0 whatever size is passed.
    MemoryReadStream none(nullptr, 100);
    EXPECT_EQ(none.length(), 0);
    EXPECT_EQ(none.read(buffer, 8), 0);
}
} // namespace
