/*
 * Tests PluginProcessor's soundfont loading and its state saving and restoring. The soundfonts are
 * generated by the tests, and each has one preset number, so the engine's preset list shows which
 * file is installed. Each test gets a settings home and a temp folder named after it. It loads
 * with loadSoundfont and then waitForLoad, and reads the result through the path, the error text,
 * the preset keys and the recent files. For restores, the tests build a ValueTree with an
 * "OrvanellePlugin" root and a "Soundfont" child, serialise it with writeToStream and pass the
 * bytes to setStateInformation, as a host would.
 */
#include "plugin/PluginProcessor.h"
#include "plugin/PluginSoundfont.h"
#include "plugin/UserSettings.h"
#include "synth/MidiProcessor.h"
#include "tests/support/BlockingCheck.h"
#include "tests/support/ProcessorLoads.h"
#include "tests/support/ScopedSettingsHome.h"
#include "tests/support/Sf2Writer.h"
#include "tests/support/TestPaths.h"
#include "tests/support/TextFiles.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace
{
// A fixture soundfont whose one preset has the given number (bank 0), so tests can tell
// which file is installed from the engine's preset list.
std::filesystem::path writeSoundfont(const std::filesystem::path& file, int presetNumber)
{
    // Starts from the writer's minimal file and changes only the first preset's number and the
    // INAM entry, so two fixture files differ in preset key and in name.
    Sf2Writer writer = Sf2Writer::minimal();
    writer.presets[0].preset = static_cast<uint16_t>(presetNumber);
    writer.info = {{"INAM", Sf2Writer::zstr(file.filename().string())}};
    return testfiles::writeTextFile(file, writer.build());
}

// Copies errorText while holding soundfontLock, the same lock the shared-handle test takes to read
// the soundfont pointer, so the text is read under the lock that guards the soundfont state.
juce::String errorOf(PluginProcessor& processor)
{
    const juce::ScopedLock lock(processor.soundfontLock);
    return processor.errorText;
}

// Keeps only each entry's key. With the fixture's single preset this is one number, such as {5},
// which identifies the installed file.
std::vector<int> presetKeys(const PluginProcessor& processor)
{
    std::vector<int> keys;
    for (const auto& entry : processor.engine.getPresets())
        keys.push_back(entry.key);
    return keys;
}

// Uses getStateInformation, the call a host makes when saving, so comparing two of these blocks
// compares saved projects byte for byte.
juce::MemoryBlock stateOf(PluginProcessor& processor)
{
    juce::MemoryBlock block;
    processor.getStateInformation(block);
    return block;
}

// The cast narrows the block's size to the int that setStateInformation takes. Every block in
// these tests, the largest being 500000 bytes, fits.
void restore(PluginProcessor& processor, const juce::MemoryBlock& block)
{
    processor.setStateInformation(block.getData(), static_cast<int>(block.getSize()));
}

// The stream is told not to append to existing content, so the block holds only this tree. The
// flush makes sure every byte is in the block before it is returned.
juce::MemoryBlock streamOf(const juce::ValueTree& tree)
{
    juce::MemoryBlock block;
    juce::MemoryOutputStream stream(block, false);
    tree.writeToStream(stream);
    stream.flush();
    return block;
}

// Builds the smallest state the tests restore: only a soundfont path and no other properties. An
// empty path stands for no soundfont.
juce::ValueTree stateNaming(const juce::String& path)
{
    juce::ValueTree root("OrvanellePlugin");
    juce::ValueTree soundfont("Soundfont");
    soundfont.setProperty("path", path, nullptr);
    root.appendChild(soundfont, nullptr);
    return root;
}

// Both members are built from the running test's name, so each test has its own settings home, and
// with it its own recent-files list, as well as its own temp folder.
class ProcessorSoundfont : public ::testing::Test
{
protected:
    ScopedSettingsHome home{::testing::UnitTest::GetInstance()->current_test_info()->name()};
    std::filesystem::path folder =
        testpaths::freshTempFolder(std::string("ProcessorSoundfont_") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
};

// Loads a good file and then a missing one. The failed load must report "cannot open the file" and
// leave the path, the presets and the single recent-file entry from the first load.
TEST_F(ProcessorSoundfont, LoadInstallsRecordsAndAddsToRecentFiles)
{
    const auto file = writeSoundfont(folder / "one.sf2", 5);
    PluginProcessor processor;
    processor.loadSoundfont(juce::File(file.string()));
    // loadSoundfont returns before the work finishes. The checks below rely on the load being
    // complete once waitForLoad returns.
    waitForLoad(processor);
    EXPECT_EQ(pathOf(processor), juce::String(file.string()));
    EXPECT_TRUE(errorOf(processor).isEmpty());
    EXPECT_EQ(presetKeys(processor), std::vector<int>{5});
    EXPECT_EQ(readRecentFiles(*processor.settings.getUserSettings())[0], juce::String(file.string()));

    // A failure keeps the soundfont and path, and only sets the error text.
    processor.loadSoundfont(juce::File((folder / "vanished.sf2").string()));
    waitForLoad(processor);
    EXPECT_EQ(errorOf(processor), "cannot open the file");
    EXPECT_EQ(pathOf(processor), juce::String(file.string()));
    EXPECT_EQ(presetKeys(processor), std::vector<int>{5});
    // Only the successful load was recorded, so the list still has one entry.
    EXPECT_EQ(readRecentFiles(*processor.settings.getUserSettings()).size(), 1);
}

// Issues three requests back to back without waiting. Only the last file's path and preset key 3
// may end up installed, whichever of the earlier loads finished.
TEST_F(ProcessorSoundfont, ThreeQuickRequestsInstallOnlyTheLast)
{
    const auto last = writeSoundfont(folder / "last.sf2", 3);
    PluginProcessor processor;
    processor.loadSoundfont(juce::File(testpaths::timGm6mb()));
    processor.loadSoundfont(juce::File(testpaths::museScoreLiteSf3()));
    processor.loadSoundfont(juce::File(last.string()));
    waitForLoad(processor);
    EXPECT_EQ(pathOf(processor), juce::String(last.string()));
    EXPECT_EQ(presetKeys(processor), std::vector<int>{3});
    // Nothing renders, so every install's switch command is still queued: one install, one
    // switch, and one presets command for the program it chose.
    EXPECT_EQ(processor.engine.queuedCommandCount(), 2u);
}

// A load is started, and then a state naming another file is restored before anyone waits.
// Afterwards the restored file's path and preset 9 must be installed, so the restore supersedes
// the pending load.
TEST_F(ProcessorSoundfont, RestoreWinsOverALoadStillRunning)
{
    const auto restored = writeSoundfont(folder / "restored.sf2", 9);
    PluginProcessor processor;
    processor.loadSoundfont(juce::File(testpaths::museScoreLiteSf3()));
    restore(processor, streamOf(stateNaming(juce::String(restored.string()))));
    waitForLoad(processor);
    EXPECT_EQ(pathOf(processor), juce::String(restored.string()));
    EXPECT_EQ(presetKeys(processor), std::vector<int>{9});
}

// Both processors load the same path. Equal soundfont pointers mean the two processors hold one
// shared soundfont object.
TEST_F(ProcessorSoundfont, TwoProcessorsShareOneHandle)
{
    const auto file = writeSoundfont(folder / "shared.sf2", 0);
    PluginProcessor first, second;
    first.loadSoundfont(juce::File(file.string()));
    second.loadSoundfont(juce::File(file.string()));
    waitForLoad(first);
    waitForLoad(second);
    // Both locks stay held so that neither pointer can change between the null check and the
    // comparison.
    const juce::ScopedLock a(first.soundfontLock);
    const juce::ScopedLock b(second.soundfontLock);
    ASSERT_NE(first.soundfont, nullptr);
    EXPECT_EQ(first.soundfont, second.soundfont);
}

// With storeSoundfont set, the saved state must be enough to rebuild the soundfont after its file
// is gone. It must keep the original path, install preset 4 with no error, and save again to
// identical bytes.
TEST_F(ProcessorSoundfont, StoredBytesRestoreAfterTheFileIsDeleted)
{
    const auto file = writeSoundfont(folder / "stored.sf2", 4);
    juce::MemoryBlock saved;
    {
        PluginProcessor processor;
        processor.storeSoundfont = true;
        processor.loadSoundfont(juce::File(file.string()));
        waitForLoad(processor);
        // Saved inside the block, so this processor is destroyed before the file is removed and
        // before the second processor restores.
        saved = stateOf(processor);
    }
    std::filesystem::remove(file);

    PluginProcessor processor;
    // There is no waitForLoad here: the checks right after expect the soundfont to be installed
    // once setStateInformation returns.
    restore(processor, saved);
    EXPECT_TRUE(errorOf(processor).isEmpty());
    EXPECT_EQ(pathOf(processor), juce::String(file.string()));
    EXPECT_EQ(presetKeys(processor), std::vector<int>{4});
    EXPECT_TRUE(processor.storeSoundfont);
    // Saved again from the bytes in memory: the same state.
    EXPECT_EQ(stateOf(processor), saved);
    // A missing file restored from bytes is not a recent file.
    EXPECT_EQ(readRecentFiles(*processor.settings.getUserSettings()), juce::StringArray(juce::String(file.string())));
}

// Restoring a state whose file is missing must stop the previously installed soundfont, report
// "file not found" and keep the path. FIFOs and folders count as missing, and an empty path clears
// the error.
TEST_F(ProcessorSoundfont, MissingFileKeepsThePathAndStopsThePreviousSoundfont)
{
    const auto file = writeSoundfont(folder / "playing.sf2", 1);
    PluginProcessor processor;
    processor.loadSoundfont(juce::File(file.string()));
    waitForLoad(processor);

    const juce::String gone((folder / "gone.sf2").string());
    restore(processor, streamOf(stateNaming(gone)));
    EXPECT_EQ(pathOf(processor), gone);
    EXPECT_EQ(errorOf(processor), "file not found");
    EXPECT_FALSE(processor.engine.hasSoundfont());
    // Saved again with the same path, so the project still names it.
    const auto resaved = juce::ValueTree::readFromData(stateOf(processor).getData(), stateOf(processor).getSize());
    EXPECT_EQ(resaved.getChildWithName("Soundfont").getProperty("path").toString(), gone);

    // A FIFO or a folder is never opened (opening a FIFO would block the host's thread).
    const auto fifo = folder / "fifo.sf2";
    // mkfifo returns 0 on success. The ASSERT ends the test if a FIFO cannot be made in the temp
    // folder.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // Tries the FIFO and then the temp folder itself; neither is a regular file, so each restore
    // must give "file not found".
    for (const auto& path : {fifo, folder})
    {
        const auto state = streamOf(stateNaming(juce::String(path.string())));
        EXPECT_TRUE(returnsWithoutBlocking([&] { restore(processor, state); }, {fifo}));
        EXPECT_EQ(errorOf(processor), "file not found");
    }
    // Nor by a load request, which gives the loader's error.
    processor.loadSoundfont(juce::File(fifo.string()));
    // The load request for the FIFO must finish too, with the loader's "cannot open the file"
    // rather than the restore's "file not found".
    EXPECT_TRUE(returnsWithoutBlocking([&] { waitForLoad(processor); }, {fifo}));
    EXPECT_EQ(errorOf(processor), "cannot open the file");

    // No path: no soundfont and no error.
    restore(processor, streamOf(stateNaming({})));
    // An empty path means no soundfont, so the error left by the FIFO load is cleared.
    EXPECT_TRUE(errorOf(processor).isEmpty());
}

// Restores states with values that are out of range, textual, huge or missing. Each must end up
// clamped or replaced by a default.
TEST_F(ProcessorSoundfont, StoredValuesAreRangeChecked)
{
    struct Case
    {
        juce::var polyphony, mode, program, channelPrograms;
        int expectedPolyphony;
        ProgramMode expectedMode;
        int expectedProgram;
        std::vector<int> expectedChannels; // first channels; the rest -1
    };
    // Polyphony -5, 1e300 and a missing value all give 1024, while 256 and "64" are kept. A mode
    // of 7 falls back to onePreset. Programs -3, 1e300 and 999999999 become 0, while 130 and 16384
    // are kept. For channel programs, "5,,7" gives 5,0,7, "-1,x,  12abc" gives -1,0,12, and
    // "99999999999999999999,-2" gives -1,-1.
    const Case cases[] = {
        {256, 1, 130, "5,,7", 256, ProgramMode::sixteenChannels, 130, {5, 0, 7}},
        {-5, 7, -3, "-1,x,  12abc", 1024, ProgramMode::onePreset, 0, {-1, 0, 12}},
        {1e300, 2, 1e300, "99999999999999999999,-2", 1024, ProgramMode::mpe, 0, {-1, -1}},
        {"64", "1", "16384", "16384", 64, ProgramMode::sixteenChannels, 16384, {16384}},
        {juce::var(), juce::var(), 999999999, juce::var(), 1024, ProgramMode::onePreset, 0, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.channelPrograms.toString());
        PluginProcessor processor;
        // Set to 512 first, so a restore that left polyphony untouched would show 512. Every case
        // expects a restored value instead, 1024 when the stored one is missing or invalid.
        processor.setPolyphony(512);
        auto state = stateNaming({});
        state.setProperty("polyphony", c.polyphony, nullptr);
        state.setProperty("mode", c.mode, nullptr);
        state.setProperty("program", c.program, nullptr);
        state.setProperty("channelPrograms", c.channelPrograms, nullptr);
        restore(processor, streamOf(state));
        EXPECT_EQ(processor.getPolyphony(), c.expectedPolyphony);
        EXPECT_EQ(processor.engine.getMode(), c.expectedMode);
        EXPECT_EQ(processor.engine.getProgram(), c.expectedProgram);
        // Walks all channelCount channels. Those past the listed expectations must be -1.
        for (int channel = 0; channel < PluginEngine::channelCount; ++channel)
        {
            const size_t index = static_cast<size_t>(channel);
            EXPECT_EQ(processor.engine.getChannelProgram(channel),
                      index < c.expectedChannels.size() ? c.expectedChannels[index] : -1)
                << "channel " << channel;
        }
    }
}

// Builds a known state: a stored soundfont, polyphony 300, sixteen-channel mode and gain at
// normalised 0.75. Every bad block must then leave the saved state byte-identical, and a state
// with NaN parameter values must not move the gain.
TEST_F(ProcessorSoundfont, BadStatesChangeNothing)
{
    const auto file = writeSoundfont(folder / "kept.sf2", 2);
    PluginProcessor processor;
    processor.storeSoundfont = true;
    processor.loadSoundfont(juce::File(file.string()));
    waitForLoad(processor);
    processor.setPolyphony(300);
    processor.engine.setMode(ProgramMode::sixteenChannels);
    processor.parameterState.getParameter("gain")->setValueNotifyingHost(0.75f);
    const juce::MemoryBlock before = stateOf(processor);

    // Broken versions of a real state, and states the framework itself would misread.
    const auto valid = static_cast<const char*>(before.getData());
    std::vector<juce::MemoryBlock> bad;
    // Truncates the valid state after 1 byte, after 16 bytes, at half its length and one byte
    // short of its full length.
    for (const size_t cut : {size_t{1}, size_t{16}, before.getSize() / 2, before.getSize() - 1})
        bad.emplace_back(valid, cut);
    // A well-formed tree whose root type belongs to another plugin.
    bad.push_back(streamOf(juce::ValueTree("AnotherPlugin")));
    juce::MemoryBlock deep;
    // Repeats the same five-byte pattern that the stream check's "trees nested too deep" case
    // uses, 100000 times over.
    for (int i = 0; i < 100000; ++i)
        deep.append("T\0\0\1\1", 5);
    bad.push_back(deep);
    const char bigBinary[] = "OrvanellePlugin\0\1\1p\0\4\xff\xff\xff\x7f\x08";
    // Subtracting one from sizeof drops the literal's final NUL. Passing the size explicitly keeps
    // the embedded NULs, which strlen would stop at.
    bad.emplace_back(bigBinary, sizeof bigBinary - 1);
    const char manyChildren[] = "OrvanellePlugin\0\0\4\xff\xff\xff\x7f";
    bad.emplace_back(manyChildren, sizeof manyChildren - 1);
    // A stored double that is not a number must not reach the gain.
    auto nanState = juce::ValueTree::readFromData(before.getData(), before.getSize());
    // Every child of "Parameters" gets a NaN value, while the rest of the valid state stays as it
    // was.
    for (auto parameter : nanState.getChildWithName("Parameters"))
        parameter.setProperty("value", std::numeric_limits<double>::quiet_NaN(), nullptr);

    for (const auto& block : bad)
    {
        // Compares the whole saved state after each restore, so any partial change, and not only a
        // visible one, fails the check.
        restore(processor, block);
        EXPECT_EQ(stateOf(processor), before) << block.getSize() << " bytes";
    }
    restore(processor, streamOf(nanState));
    // Normalised 0.75 maps to 0.75 × 100 − 50 = 25, so the raw gain must still read 25 after the
    // NaN state.
    EXPECT_FLOAT_EQ(processor.parameterState.getRawParameterValue("gain")->load(), 0.75f * 100.0f - 50.0f);
    // Preset 2 must still be installed after every bad restore.
    EXPECT_EQ(presetKeys(processor), std::vector<int>{2});
}

// Races three threads. An audio thread renders blocks with note-ons. A restorer alternates 200
// restores between two saved states. The main thread makes 200 loads of a and b and calls
// timerCallback. After a final load of b, b's path and preset 2 must win.
TEST_F(ProcessorSoundfont, LoadsRaceRendersAndRestores)
{
    const auto a = writeSoundfont(folder / "a.sf2", 1);
    const auto b = writeSoundfont(folder / "b.sf2", 2);
    PluginProcessor processor;
    // Prepared with 256-sample blocks, the same size as the audio thread's buffer.
    processor.prepareToPlay(48000.0, 256);
    juce::MemoryBlock stateA, stateB;
    {
        // stateA saves file a with its bytes stored. stateB is saved from the same processor after
        // restoring a state that names b.
        PluginProcessor other;
        other.storeSoundfont = true;
        other.loadSoundfont(juce::File(a.string()));
        waitForLoad(other);
        stateA = stateOf(other);
        restore(other, streamOf(stateNaming(juce::String(b.string()))));
        stateB = stateOf(other);
    }

    std::atomic<bool> stop{false};
    std::thread audio([&] {
        juce::AudioBuffer<float> buffer(2, 256);
        juce::MidiBuffer midi;
        int n = 0;
        while (!stop)
        {
            midi.clear();
            // Each block gets one note-on at sample 0 on channel 1, with note numbers cycling from
            // 60 to 71, because % binds tighter than +.
            midi.addEvent(juce::MidiMessage::noteOn(1, 60 + n++ % 12, 0.8f), 0);
            processor.processBlock(buffer, midi);
        }
    });
    std::thread restorer([&] {
        for (int i = 0; i < 200; ++i)
            restore(processor, i % 2 ? stateA : stateB);
    });
    for (int i = 0; i < 200; ++i)
    {
        processor.loadSoundfont(juce::File((i % 2 ? a : b).string()));
        // timerCallback is called directly from this thread between loads, alongside the restorer
        // and the audio thread.
        processor.timerCallback();
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    restorer.join();
    // Issued after the restorer has joined, so this is the last request. The audio thread keeps
    // rendering until the wait completes.
    processor.loadSoundfont(juce::File(b.string()));
    waitForLoad(processor);
    stop = true;
    audio.join();

    // The last request wins, whatever ran before it.
    EXPECT_EQ(pathOf(processor), juce::String(b.string()));
    EXPECT_EQ(presetKeys(processor), std::vector<int>{2});
}
} // namespace
