/*
 * Checks that each by-name open in the library refuses anything but a regular file, above all a
 * FIFO, and returns instead of blocking. It also checks that RegularFile bounds reads by the file
 * size and by a caller's limit. Each open runs inside returnsWithoutBlocking, which is also passed
 * the paths of the FIFOs involved. The swap test races a renaming thread against repeated loads of
 * one name.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>

#include "soundfont/RegularFile.h"
#include "soundfont/SoundFile.h"
#include "soundfont/SynthSoundfontFile.h"
#include "soundfont/sfz/RegularFileReader.h"
#include "tests/support/BlockingCheck.h"
#include "tests/support/Sf2Writer.h"
#include "tests/support/TestPaths.h"
#include "tests/support/TextFiles.h"

namespace
{
// Every way the library opens a file by name, given a FIFO: each refuses it with its
// error and returns, where opening it for reading would wait for a writer for ever.
TEST(RegularFile, EveryOpenByNameRefusesAFifoWithoutBlocking)
{
    const auto folder = testpaths::freshTempFolder("RegularFileFifo");
    struct Case
    {
        const char* name;
        std::function<bool(const std::filesystem::path&)> refuses;
    };
    // Runs a load, checks its exact error text and returns whether no model came back.
    const auto loadRefused = [](const std::filesystem::path& path, const char* expectedError) {
        std::string error;
        const bool refused = SynthSoundfontFile::loadFromFile(path, error, 1) == nullptr;
        EXPECT_EQ(error, expectedError) << path;
        return refused;
    };
    const Case cases[] = {
        {"fifo.bin", [](const auto& path) { return !RegularFile(path).isOpen(); }},
        {"fifo.sf2", [&](const auto& path) { return loadRefused(path, "cannot open the file"); }},
        {"fifo.dls", [&](const auto& path) { return loadRefused(path, "cannot open the file"); }},
        {"fifo.sfz", [&](const auto& path) {
             std::string error;
             const bool refused = SynthSoundfontFile::loadFromFile(path, error, 1) == nullptr;
             EXPECT_FALSE(error.empty());
             return refused;
         }},
        {"fifo.wav", [](const auto& path) { return SoundFile::open(path) == nullptr; }},
        {"fifo.txt", [](const auto& path) {
             std::string contents;
             return !readRegularFile(path.string(), 1000, contents);
         }},
    };
    for (const Case& c : cases)
    {
        const auto fifo = folder / c.name;
        // Each case gets its own FIFO, named with the extension that routes the load to the reader
        // under test.
        ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
        bool refused = false;
        EXPECT_TRUE(returnsWithoutBlocking([&] { refused = c.refuses(fifo); }, {fifo})) << c.name;
        EXPECT_TRUE(refused) << c.name;
    }
}

// A FIFO exchanged with the soundfont again and again while it is loaded: whichever the
// name holds when it is opened, the load either reads the soundfont or refuses the FIFO;
// it never waits on the FIFO because the name was a regular file a moment before.
TEST(RegularFile, AFifoSwappedInWhileOpeningIsRefused)
{
    const auto folder = testpaths::freshTempFolder("RegularFileSwap");
    const auto name = testfiles::writeTextFile(folder / "swapped.sf2", Sf2Writer::minimal().build());
    const auto other = folder / "other.sf2";
    ASSERT_EQ(::mkfifo(other.c_str(), 0600), 0);
    // This first exchange tests that the file system supports RENAME_EXCHANGE, and it also swaps
    // the names once, so the FIFO now holds the soundfont's name.
    if (::renameat2(AT_FDCWD, name.c_str(), AT_FDCWD, other.c_str(), RENAME_EXCHANGE) != 0)
        GTEST_SKIP() << "this file system cannot exchange two names";

    std::atomic<bool> stop{false};
    std::thread swapper([&] {
        // Exchanges the two names as fast as it can until stop is set. Its errors are ignored.
        while (!stop)
            ::renameat2(AT_FDCWD, name.c_str(), AT_FDCWD, other.c_str(), RENAME_EXCHANGE);
    });
    int loaded = 0;
    int refused = 0;
    const bool returned = returnsWithoutBlocking(
        [&] {
            // 3000 loads give the swapper many chances to land between steps. Each load must
            // either succeed or give the open error, and both outcomes must occur at least once.
            for (int i = 0; i < 3000; ++i)
            {
                std::string error;
                if (SynthSoundfontFile::loadFromFile(name, error, 1))
                    ++loaded;
                else if (error == "cannot open the file")
                    ++refused;
                else
                    ADD_FAILURE() << error;
            }
        },
        {name, other});
    // stop is set only after the loads return, and the thread is joined before the counts are
    // read.
    stop = true;
    swapper.join();
    EXPECT_TRUE(returned);
    EXPECT_GT(loaded, 0);
    EXPECT_GT(refused, 0);
}

TEST(RegularFile, ReadsAreBoundedByTheSizeAndTheLimit)
{
    const auto folder = testpaths::freshTempFolder("RegularFileReads");
    const auto path = testfiles::writeTextFile(folder / "ten.bin", "0123456789");
    const RegularFile file(path);
    ASSERT_TRUE(file.isOpen());
    EXPECT_EQ(file.size(), 10u);
    char buffer[4] = {};
    // Offset 6 with 4 bytes ends exactly at size 10 and succeeds. Offset 7 would need byte 10 and
    // fails, and the largest offset must fail rather than wrap around.
    EXPECT_TRUE(file.readAt(6, buffer, 4));
    EXPECT_EQ(std::string(buffer, 4), "6789");
    EXPECT_FALSE(file.readAt(7, buffer, 4));
    EXPECT_FALSE(file.readAt(~uint64_t{0}, buffer, 1));
    std::string contents;
    // readAll succeeds only when the size is within the limit: 10 bytes pass a limit of 10 and
    // fail a limit of 9.
    EXPECT_TRUE(file.readAll(10, contents));
    EXPECT_EQ(contents, "0123456789");
    EXPECT_FALSE(file.readAll(9, contents));
    // A folder, a missing file, a character device and an empty path are all reported as not open.
    for (const std::filesystem::path& notRegular : {folder, folder / "missing", std::filesystem::path("/dev/null"),
                                                    std::filesystem::path()})
        EXPECT_FALSE(RegularFile(notRegular).isOpen()) << notRegular;
}
} // namespace
