/*
 * Tests the layers that turn a soundfont source into a shared PluginSoundfont handle: the content
 * hash and cache keys, path conversion to UTF-16, loading from a file or from bytes, and the
 * process-wide cache behind loadCachedSoundfont. A file is keyed by its path as UTF-16 bytes plus
 * its size and modification time; bytes are keyed by length and content hash. Loading the same key
 * again returns the same handle while any holder keeps it alive, while a touched file or new
 * content loads anew. The cache is shared by the whole process, so each test draws its own keys
 * from uniqueKey.
 */
#include "plugin/PluginSoundfont.h"
#include "plugin/SoundfontCache.h"
#include "plugin/SoundfontCacheKey.h"
#include "tests/support/Sf2Writer.h"
#include "tests/support/TestPaths.h"
#include "tests/support/TextFiles.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace
{
std::string minimalSf2()
{
    return Sf2Writer::minimal().build();
}

// A key of its own per test, so that tests never meet in the process-wide cache.
std::string uniqueKey(const std::string& name)
{
    // A static atomic counter keeps keys distinct across tests and threads.
    static std::atomic<int> counter{0};
    return "test|" + name + "|" + std::to_string(counter++);
}

TEST(SoundfontContentHash, KnownValues)
{
    // Zero bytes give the seed constant itself.
    EXPECT_EQ(soundfontContentHash(nullptr, 0), 0xcbf29ce484222325ull);
    EXPECT_EQ(soundfontContentHash("abc", 3), 18882020881032690ull);
    // The content key joins the length and the decimal hash with bars.
    EXPECT_EQ(contentCacheKey("abc", 3), "content|3|18882020881032690");

    // Eight bytes are one word step and no byte step.
    const char eight[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    // Traced for eight bytes: the seed is XORed with the length 8, then with the bytes read as one
    // little-endian word (byte 1 lowest). The result is multiplied by the constant and finally
    // XORed with itself shifted right by 29.
    uint64_t expected = (0xcbf29ce484222325ull ^ 8) ^ 0x0807060504030201ull;
    expected *= 0x100000001b3ull;
    expected ^= expected >> 29;
    EXPECT_EQ(soundfontContentHash(eight, 8), expected);
    // The tail bytes count, each in its place.
    EXPECT_NE(soundfontContentHash("abcdefghij", 10), soundfontContentHash("abcdefghji", 10));
}

TEST(FileCacheKey, PathAsUtf16BytesThenSizeAndTime)
{
    const auto folder = testpaths::freshTempFolder("FileCacheKey");
    const auto file = testfiles::writeTextFile(folder / "a.sf2", "12345");
    const std::string key = fileCacheKey(file);

    std::string expectedPath;
    // Each native path char is expected as one UTF-16 unit written low byte first, which matches
    // for ASCII characters.
    for (const char c : file.native())
        expectedPath += std::string{c, '\0'};
    ASSERT_EQ(key.substr(0, 5 + expectedPath.size()), "file|" + expectedPath);
    // After the path come a bar, the size 5 and a bar, then the modification time.
    EXPECT_EQ(key.substr(5 + expectedPath.size(), 3), "|5|");

    // A touched file gets a new key; a file that is not there keys with 0 and 0.
    std::filesystem::last_write_time(file, std::filesystem::last_write_time(file) + std::chrono::seconds(3));
    EXPECT_NE(fileCacheKey(file), key);
    const std::string gone = fileCacheKey(folder / "gone.sf2");
    // A missing file's key ends with the last path unit's zero byte, then size 0 and time 0.
    EXPECT_EQ(gone.substr(gone.size() - 5), std::string("\0|0|0", 5));
}

TEST(FileCacheKey, NamesThatAreNotUtf8KeepDistinctKeys)
{
    // Valid sequences convert; stray, overlong and surrogate bytes map one by one.
    EXPECT_EQ(utf16FromNativePath("a\xc3\xa9\xf0\x9f\x8e\xb9"), std::u16string(u"a\u00e9\U0001F3B9"));
    EXPECT_EQ(utf16FromNativePath("\xff\xc0\xaf"), std::u16string({0xdcff, 0xdcc0, 0xdcaf}));
    // The three-byte encoding of a surrogate is refused and kept as three units.
    EXPECT_EQ(utf16FromNativePath("\xed\xa0\x80").size(), 3u);
    // A sequence cut short also maps byte by byte.
    EXPECT_EQ(utf16FromNativePath("\xe2\x82"), std::u16string({0xdce2, 0xdc82}));

    EXPECT_NE(fileCacheKey("/x/\xff.sf2"), fileCacheKey("/x/\xfe.sf2"));
    // A valid two-byte sequence and a lone invalid byte never share a key.
    EXPECT_NE(fileCacheKey("/x/\xc3\xbf.sf2"), fileCacheKey("/x/\xff.sf2"));
}

TEST(PluginSoundfont, LoadsFilesWhoseNamesAreNotUtf8)
{
    const auto folder = testpaths::freshTempFolder("PluginSoundfontNotUtf8");
    const std::string bytes = minimalSf2();
    for (const char* name : {"piano\xff.sf2", "\xe9t\xe9.sf2", "bad\xff.sfz", "bad\xff.dls"})
    {
        SCOPED_TRACE(name);
        // Names starting with 'b' get non-soundfont text, so they must fail with a message rather
        // than throw.
        testfiles::writeTextFile(folder / name, name[0] == 'b' ? std::string("garbage") : bytes);
        std::string error;
        std::shared_ptr<PluginSoundfont> handle;
        ASSERT_NO_THROW(handle = PluginSoundfont::load(folder / name, error));
        if (name[0] == 'b')
        {
            EXPECT_EQ(handle, nullptr);
            EXPECT_FALSE(error.empty());
        }
        else
        {
            ASSERT_NE(handle, nullptr);
            EXPECT_EQ(handle->model().presetCount(), 1);
            // A handle loaded from a file keeps no copy of the bytes, unlike one loaded from
            // memory.
            EXPECT_TRUE(handle->getBytes().empty());
        }
    }
}

TEST(PluginSoundfont, SameFileSharesOneHandleUntilTouched)
{
    const auto folder = testpaths::freshTempFolder("PluginSoundfontShared");
    const auto file = testfiles::writeTextFile(folder / "shared.sf2", minimalSf2());

    // Two instances loading at once: one load, one handle.
    std::shared_ptr<PluginSoundfont> first, second;
    std::string firstError, secondError;
    std::thread a([&] { first = PluginSoundfont::load(file, firstError); });
    // The second path reaches the same file through '.', and both threads still end with one
    // handle.
    std::thread b([&] { second = PluginSoundfont::load(folder / "." / "shared.sf2", secondError); });
    a.join();
    b.join();
    ASSERT_NE(first, nullptr) << firstError;
    EXPECT_EQ(first, second);

    // The model handed to the engine keeps the handle alive.
    std::weak_ptr<PluginSoundfont> watch = first;
    // shareModel returns a pointer to the handle's model that keeps the whole handle alive.
    std::shared_ptr<SynthSoundfontFile> model = first->shareModel();
    EXPECT_EQ(model.get(), &first->model());
    first.reset();
    second.reset();
    EXPECT_FALSE(watch.expired());
    model.reset();
    EXPECT_TRUE(watch.expired());

    // A touched file is loaded afresh, even while the earlier handle lives.
    std::string error;
    auto before = PluginSoundfont::load(file, error);
    // The new modification time makes a new key, so a fresh load happens although before still
    // holds the old handle.
    std::filesystem::last_write_time(file, std::filesystem::last_write_time(file) + std::chrono::seconds(5));
    auto after = PluginSoundfont::load(file, error);
    ASSERT_NE(after, nullptr);
    EXPECT_NE(before, after);
}

TEST(PluginSoundfont, StoredBytesShareByContent)
{
    const std::string bytes = minimalSf2();
    std::string error;
    auto first = PluginSoundfont::load(bytes.data(), bytes.size(), error);
    ASSERT_NE(first, nullptr) << error;
    EXPECT_EQ(std::string(first->getBytes().begin(), first->getBytes().end()), bytes);

    const std::string copy = bytes; // other memory, same content
    // Byte loads share by content, not by address.
    EXPECT_EQ(PluginSoundfont::load(copy.data(), copy.size(), error), first);

    Sf2Writer other = Sf2Writer::minimal();
    // Changing one preset number changes the content and so the key.
    other.presets[0].preset = 7;
    const std::string otherBytes = other.build();
    auto second = PluginSoundfont::load(otherBytes.data(), otherBytes.size(), error);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
}

TEST(PluginSoundfont, FailuresGiveTheLoaderText)
{
    const auto folder = testpaths::freshTempFolder("PluginSoundfontFailures");
    struct Case
    {
        std::filesystem::path path;
        std::string error;
    };
    const Case cases[] = {
        {folder / "missing.sf2", "cannot open the file"},
        {folder, "cannot open the file"},
        {testfiles::writeTextFile(folder / "text.sf2", "not a soundfont at all"), "invalid header"},
        {"", "cannot open the file"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.path.native());
        std::string error;
        EXPECT_EQ(PluginSoundfont::load(c.path, error), nullptr);
        EXPECT_EQ(error, c.error);
    }
    std::string error;
    // Four bytes that only begin a RIFF header also fail, with some message.
    EXPECT_EQ(PluginSoundfont::load("RIFF", 4, error), nullptr);
    EXPECT_FALSE(error.empty());
}

// A loader that counts its calls and makes a new handle each time (from bytes that no
// other call uses).
struct CountingLoader
{
    std::atomic<int> calls{0};
    std::chrono::milliseconds delay{0};
    bool fail = false;

    // Each call builds bytes with its own INAM text, so no two results can share a content key.
    SoundfontLoader make()
    {
        return [this]() -> std::shared_ptr<PluginSoundfont> {
            ++calls;
            std::this_thread::sleep_for(delay);
            if (fail)
                return nullptr;
            Sf2Writer writer = Sf2Writer::minimal();
            writer.info = {{"INAM", Sf2Writer::zstr(uniqueKey("counting"))}};
            const std::string bytes = writer.build();
            std::string error;
            return PluginSoundfont::load(bytes.data(), bytes.size(), error);
        };
    }
};

TEST(SoundfontCache, OneLoadPerKeyWhileAHolderLives)
{
    const std::string key = uniqueKey("one-load");
    CountingLoader loader;
    loader.delay = std::chrono::milliseconds(50);

    std::vector<std::shared_ptr<PluginSoundfont>> results(4);
    std::vector<std::thread> threads;
    for (auto& result : results)
        threads.emplace_back([&] { result = loadCachedSoundfont(key, loader.make(), {}); });
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(loader.calls, 1);
    for (const auto& result : results)
        EXPECT_EQ(result, results[0]);

    // All holders gone: the next request loads again.
    std::weak_ptr<PluginSoundfont> watch = results[0];
    results.clear();
    ASSERT_TRUE(watch.expired());
    // The cache does not keep the handle alive by itself: once every holder is gone, the key loads
    // again.
    auto again = loadCachedSoundfont(key, loader.make(), {});
    EXPECT_EQ(loader.calls, 2);
    EXPECT_NE(again, nullptr);
}

TEST(SoundfontCache, RefusedMatchIsLoadedButNotRecordedAndFailuresAreNotRecorded)
{
    const std::string key = uniqueKey("collision");
    CountingLoader loader;
    auto original = loadCachedSoundfont(key, loader.make(), {});
    const auto refuse = [](const PluginSoundfont&) { return false; };
    // A match function that refuses the cached handle forces a fresh load. That result is returned
    // but does not replace the cached handle.
    auto collided = loadCachedSoundfont(key, loader.make(), refuse);
    EXPECT_EQ(loader.calls, 2);
    EXPECT_NE(collided, original);
    EXPECT_EQ(loadCachedSoundfont(key, loader.make(), {}), original);
    EXPECT_EQ(loader.calls, 2);

    const std::string failing = uniqueKey("failing");
    CountingLoader broken;
    broken.fail = true;
    // A failed load leaves nothing cached, so the next request calls the loader again.
    EXPECT_EQ(loadCachedSoundfont(failing, broken.make(), {}), nullptr);
    EXPECT_EQ(loadCachedSoundfont(failing, broken.make(), {}), nullptr);
    EXPECT_EQ(broken.calls, 2);
}

TEST(SoundfontCache, DifferentKeysLoadInParallel)
{
    // Each loader waits until the other has started: serialised loads would never meet.
    std::atomic<int> started{0};
    std::atomic<int> met{0};
    // Each loader counts itself in and yields until both have started or five seconds pass. met
    // reaches 2 only if both loads ran at the same time.
    const auto rendezvous = [&]() -> std::shared_ptr<PluginSoundfont> {
        ++started;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (started < 2 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::yield();
        if (started == 2)
            ++met;
        return nullptr;
    };
    std::thread a([&] { loadCachedSoundfont(uniqueKey("parallel-a"), rendezvous, {}); });
    std::thread b([&] { loadCachedSoundfont(uniqueKey("parallel-b"), rendezvous, {}); });
    a.join();
    b.join();
    EXPECT_EQ(met, 2);
}
} // namespace
