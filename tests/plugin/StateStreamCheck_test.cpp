/*
 * Tests checkStateStream, which takes the bytes of a serialised JUCE ValueTree and returns the
 * tree's length, or nothing when it refuses them. Its length is compared with how far
 * juce::ValueTree::readFromStream advances, both for a tree holding every value kind and for
 * thousands of randomly mutated copies of it. Hand-made corrupt streams, every truncation and
 * tightened StateStreamLimits must be refused.
 */
#include "plugin/StateStreamCheck.h"

#include <juce_data_structures/juce_data_structures.h>

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace
{
// Copies the written bytes into a vector, so that tests can cut, pad and mutate them freely.
std::vector<char> streamOf(const juce::ValueTree& tree)
{
    juce::MemoryOutputStream stream;
    tree.writeToStream(stream);
    return {static_cast<const char*>(stream.getData()), static_cast<const char*>(stream.getData()) + stream.getDataSize()};
}

// A tree with every kind of value the framework writes, nested.
juce::ValueTree everyKind()
{
    juce::ValueTree root("Root");
    root.setProperty("int", 7, nullptr);
    root.setProperty("int64", juce::int64{1} << 40, nullptr);
    root.setProperty("double", 2.5, nullptr);
    root.setProperty("true", true, nullptr);
    root.setProperty("false", false, nullptr);
    root.setProperty("text", juce::String::fromUTF8("caf\xc3\xa9"), nullptr);
    root.setProperty("empty", juce::String(), nullptr);
    root.setProperty("binary", juce::MemoryBlock("\0\1\2\3", 4), nullptr);
    // The third item is itself an array, so nested array values are covered as well as flat ones.
    juce::Array<juce::var> array{1, "two", juce::var(juce::Array<juce::var>{3.0})};
    root.setProperty("array", array, nullptr);
    juce::ValueTree child("Child");
    child.setProperty("x", 1, nullptr);
    child.appendChild(juce::ValueTree("Grandchild"), nullptr);
    root.appendChild(child, nullptr);
    root.appendChild(juce::ValueTree("Second"), nullptr);
    return root;
}

// How far the framework's own reader gets into the bytes.
size_t frameworkReadLength(const std::vector<char>& bytes)
{
    // Passing false means the reader does not copy the data. It reads the vector in place, and the
    // vector outlives the stream.
    juce::MemoryInputStream input(bytes.data(), bytes.size(), false);
    juce::ValueTree::readFromStream(input);
    // The tree that was read is discarded. Only the position, meaning the number of bytes the
    // framework consumed, matters.
    return static_cast<size_t>(input.getPosition());
}

TEST(StateStreamCheck, AcceptsWhatTheFrameworkWritesAndMeasuresItAsTheFrameworkReads)
{
    const auto bytes = streamOf(everyKind());
    const auto length = checkStateStream(bytes.data(), bytes.size());
    ASSERT_TRUE(length.has_value());
    // For the unpadded stream, the tree spans the whole buffer.
    EXPECT_EQ(*length, bytes.size());
    EXPECT_EQ(*length, frameworkReadLength(bytes));

    // Trailing bytes are not part of the tree.
    auto padded = bytes;
    padded.insert(padded.end(), {0, 0, 0});
    // Three zero bytes are appended, and the reported length must still be the unpadded size.
    EXPECT_EQ(checkStateStream(padded.data(), padded.size()), bytes.size());

    // Every cut of a well-formed stream is refused.
    for (size_t cut = 0; cut < bytes.size(); ++cut)
        EXPECT_FALSE(checkStateStream(bytes.data(), cut)) << "cut at " << cut;
}

// Hand-made streams the framework would misread: a tree named "T", then the given bytes.
std::vector<char> treeT(std::initializer_list<int> rest)
{
    // The two first bytes are the type "T" and its terminating NUL. The rest of each case is
    // appended after them.
    std::vector<char> bytes{'T', 0};
    for (const int b : rest)
        bytes.push_back(static_cast<char>(b));
    return bytes;
}

TEST(StateStreamCheck, RefusesCorruptStreams)
{
    struct Case
    {
        const char* what;
        std::vector<char> bytes;
    };
    std::vector<char> deep;
    // Forty copies of the same five-byte pattern, for the "trees nested too deep" case.
    for (int i = 0; i < 40; ++i)
        deep.insert(deep.end(), {'T', 0, 0, 1, 1});
    std::vector<char> deepArray = treeT({1, 'a', 0});
    // Appends forty copies of a five-byte pattern after a one-property header, for the "arrays
    // nested too deep" case.
    for (int i = 0; i < 40; ++i)
        deepArray.insert(deepArray.end(), {1, 100, 7, 1, 1});
    const Case cases[] = {
        {"empty type", {0, 0, 0}},
        {"unterminated type", {'T', 'y'}},
        {"type not UTF-8", {'\xff', 0, 0, 0}},
        {"negative property count", treeT({0x81, 1, 0})},
        {"size byte above four", treeT({5, 1, 0, 0, 0, 0, 0})},
        {"count above 31 bits", treeT({4, 0, 0, 0, '\x80', 0})},
        {"property count beyond the limit", treeT({2, 0, 0x10, 0})},
        {"empty property name", treeT({1, 1, 0, 0, 0})},
        {"value longer than the stream", treeT({1, 1, 'a', 0, 4, '\xff', '\xff', '\xff', 0x7f, 8})},
        {"binary claiming two gigabytes", treeT({1, 1, 'a', 0, 4, '\xff', '\xff', '\xff', 0x7f, 8, 0, 0})},
        {"int of the wrong size", treeT({1, 1, 'a', 0, 1, 3, 1, 1, 0})},
        {"string with an inner NUL", treeT({1, 1, 'a', 0, 1, 4, 5, 'x', 0, 'y', 0})},
        {"array count beyond its bytes", treeT({1, 1, 'a', 0, 1, 3, 7, 1, 5, 0})},
        {"array of two billion items", treeT({1, 1, 'a', 0, 1, 6, 7, 4, 0, 0, 0, 0x7f, 0})},
        {"children beyond the bytes", treeT({0, 4, 0, 0, 0, 0x10})},
        {"children beyond the limit", treeT({0, 2, 0, 0x20})},
        {"child with an empty type", treeT({0, 1, 1, 0, 0, 0})},
        {"trees nested too deep", deep},
        {"arrays nested too deep", deepArray},
    };
    for (const Case& c : cases)
        EXPECT_FALSE(checkStateStream(c.bytes.data(), c.bytes.size())) << c.what;
    // A null pointer with zero length must be refused rather than read.
    EXPECT_FALSE(checkStateStream(nullptr, 0));
}

TEST(StateStreamCheck, LimitsCountEveryElement)
{
    // The root with 300 children makes 301 elements. The default limits accept this, a maximum of
    // 300 elements is exceeded because the root counts too, and a maximum of 299 children is
    // exceeded by the 300 children.
    juce::ValueTree root("Root");
    for (int i = 0; i < 300; ++i)
        root.appendChild(juce::ValueTree("C"), nullptr);
    const auto bytes = streamOf(root);
    StateStreamLimits limits;
    EXPECT_TRUE(checkStateStream(bytes.data(), bytes.size(), limits));
    limits.maximumElements = 300;
    EXPECT_FALSE(checkStateStream(bytes.data(), bytes.size(), limits));
    // Resets to the default limits, so that only the child limit differs in the last check.
    limits = {};
    limits.maximumChildren = 299;
    EXPECT_FALSE(checkStateStream(bytes.data(), bytes.size(), limits));
}

// Mutated streams: whatever the check accepts, the framework reads to exactly the same
// length, so it never reads beyond what was checked.
TEST(StateStreamCheck, MutatedStreamsAgreeWithTheFramework)
{
    const auto original = streamOf(everyKind());
    // The fixed seed makes every run identical, so a failing round number can be replayed.
    std::mt19937 random(12345);
    int accepted = 0;
    for (int round = 0; round < 30000; ++round)
    {
        auto bytes = original;
        // Makes 1 to 4 edits per round. Each edit overwrites a random byte, flips one bit, deletes
        // a byte or inserts a random byte.
        const int edits = 1 + static_cast<int>(random() % 4);
        for (int e = 0; e < edits && !bytes.empty(); ++e)
        {
            const size_t at = random() % bytes.size();
            switch (random() % 4)
            {
            case 0: bytes[at] = static_cast<char>(random()); break;
            case 1: bytes[at] = static_cast<char>(bytes[at] ^ (1 << (random() % 8))); break;
            case 2: bytes.erase(bytes.begin() + static_cast<long>(at)); break;
            default: bytes.insert(bytes.begin() + static_cast<long>(at), static_cast<char>(random())); break;
            }
        }
        const auto length = checkStateStream(bytes.data(), bytes.size());
        // Refused streams are skipped. Only the ones the check accepts must match the framework's
        // reading.
        if (!length)
            continue;
        ++accepted;
        ASSERT_LE(*length, bytes.size());
        ASSERT_EQ(*length, frameworkReadLength(bytes)) << "round " << round;
    }
    // More than 100 of the 30000 rounds must pass the check, so the agreement test is not vacuous.
    EXPECT_GT(accepted, 100); // the mutations also reach streams that pass
}
} // namespace
