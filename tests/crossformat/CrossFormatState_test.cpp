// A project saved with one format of the plug-in opens in the other two: the soundfont (its
// path, and it sounds), the parameters, the voice count, the outputs, the mode and the presets.

#include "tests/crossformat/HostedFormat.h"

#include "tests/support/TestPaths.h"
#include "tools/hosting/SoundfontState.h"

#include <gtest/gtest.h>

namespace
{
using crossformat::HostedFormat;

const std::vector<std::string> formats{"VST3", "LV2", "CLAP"};

// A note through a playing soundfont is far above this; without one the output is silent.
constexpr float soundingPeak = 1e-3f;

std::unique_ptr<HostedFormat> open(const std::string& format)
{
    std::string error;
    auto hosted = crossformat::openFormat(format, error);
    EXPECT_NE(hosted, nullptr) << format << ": " << error;
    return hosted;
}

juce::ValueTree treeOf(const juce::MemoryBlock& state)
{
    return juce::ValueTree::readFromData(state.getData(), state.getSize());
}

juce::MemoryBlock bytesOf(const juce::ValueTree& tree)
{
    juce::MemoryOutputStream stream;
    tree.writeToStream(stream);
    return stream.getMemoryBlock();
}

// The tree as text for a failure message; a stored soundfont would make it megabytes long.
juce::String describe(const juce::ValueTree& tree)
{
    auto shown = tree.createCopy();
    shown.getChildWithName("Soundfont").removeProperty("content", nullptr);
    return shown.toXmlString();
}

// Each format but the one that saved the state restores it into a fresh instance, saves it
// back unchanged and plays a note through the restored soundfont.
void expectRestoredByTheOthers(const std::string& savedBy, const juce::MemoryBlock& saved)
{
    const auto savedTree = treeOf(saved);
    for (const auto& format : formats)
    {
        if (format == savedBy)
            continue;
        const auto target = open(format);
        ASSERT_NE(target, nullptr);
        target->restoreState(saved);
        const auto restored = treeOf(target->saveState());
        EXPECT_TRUE(restored.isEquivalentTo(savedTree))
            << savedBy << " -> " << format << ", saved:\n" << describe(savedTree) << "restored:\n" << describe(restored);
        EXPECT_GT(target->notePeak(), soundingPeak) << savedBy << " -> " << format << " plays nothing";
    }
}

// Everything a project keeps moved away from its default.
juce::MemoryBlock distinctiveState(const juce::MemoryBlock& fresh)
{
    juce::NamedValueSet properties;
    properties.set("polyphony", 77);
    properties.set("multipleOutputs", true);
    properties.set("mode", 1);
    properties.set("program", 8);
    properties.set("channelPrograms", "0,8,16,24,32,40,48,56,64,16384,80,88,96,104,-1,120");
    auto root = treeOf(orvanelle::hosting::withSoundfont(fresh, testpaths::timGm6mb(), properties));

    const std::vector<std::pair<const char*, double>> parameters{
        {"gain", -12.0},     {"reverbLevel", 40.0}, {"chorusDepth", 25.0},  {"transpose", 3.0},
        {"tuning", 442.0}, {"temperament", 5.0},  {"temperamentKey", 7.0}};
    auto tree = root.getChildWithName("Parameters");
    for (const auto& [id, value] : parameters)
        tree.getChildWithProperty("id", id).setProperty("value", value, nullptr);
    return bytesOf(root);
}

class CrossFormatState : public testing::TestWithParam<std::string>
{
};

TEST_P(CrossFormatState, RestoresInTheOtherTwoFormats)
{
    const auto source = open(GetParam());
    ASSERT_NE(source, nullptr);
    const auto given = distinctiveState(source->saveState());
    source->restoreState(given);
    const auto saved = source->saveState();
    const auto savedTree = treeOf(saved);
    // The source itself must have taken the state, or the comparison below proves nothing.
    ASSERT_TRUE(savedTree.isEquivalentTo(treeOf(given)))
        << "given:\n" << describe(treeOf(given)) << "saved:\n" << describe(savedTree);
    EXPECT_GT(source->notePeak(), soundingPeak) << GetParam() << " restored the soundfont's path but not its sound";
    expectRestoredByTheOthers(GetParam(), saved);
}

// With "stored" on the soundfont's bytes travel in the project (megabytes in base64 inside
// each format's wrapper) and play where the file is gone; the path is kept.
TEST_P(CrossFormatState, RestoresTheStoredSoundfontWhenTheFileIsGone)
{
    const auto source = open(GetParam());
    ASSERT_NE(source, nullptr);
    const auto copy = juce::File::getSpecialLocation(juce::File::tempDirectory)
                          .getChildFile("cross-format-stored-" + juce::String(GetParam()) + ".sf2");
    ASSERT_TRUE(juce::File(testpaths::timGm6mb()).copyFileTo(copy));

    auto given = treeOf(orvanelle::hosting::withSoundfont(source->saveState(), copy.getFullPathName()));
    given.getChildWithName("Soundfont").setProperty("stored", true, nullptr);
    source->restoreState(bytesOf(given));
    const auto saved = source->saveState();
    copy.deleteFile();
    const auto savedTree = treeOf(saved);
    const auto* content = savedTree.getChildWithName("Soundfont").getProperty("content").getBinaryData();
    ASSERT_NE(content, nullptr) << GetParam() << " saved no soundfont bytes";
    ASSERT_EQ(content->getSize(), static_cast<size_t>(juce::File(testpaths::timGm6mb()).getSize()));
    // The restored trees hold the path of the deleted file and the same bytes.
    expectRestoredByTheOthers(GetParam(), saved);
}

INSTANTIATE_TEST_SUITE_P(SavedBy, CrossFormatState, testing::ValuesIn(formats),
                         [](const testing::TestParamInfo<std::string>& info) { return info.param; });
} // namespace
