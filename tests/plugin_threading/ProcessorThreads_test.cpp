// The processor driven from every side at once, as hosts do: an audio thread rendering
// notes, a thread requesting loads of real soundfonts, a thread saving and restoring the
// state, and the message thread running the timer and the change messages. Built under
// ThreadSanitizer, which reports any unordered access between them.

#include "plugin/PluginProcessor.h"
#include "tests/support/ScopedSettingsHome.h"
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
using namespace std::chrono_literals;

std::string soundfontWithPreset(int presetNumber)
{
    Sf2Writer writer = Sf2Writer::minimal();
    writer.presets[0].preset = static_cast<uint16_t>(presetNumber);
    return writer.build();
}

// A saved state whose soundfont is only in its stored bytes: the path no longer exists.
juce::MemoryBlock stateWithStoredBytesOnly(const std::filesystem::path& missingPath, const std::string& bytes)
{
    juce::ValueTree root("OrvanellePlugin");
    juce::ValueTree soundfont("Soundfont");
    soundfont.setProperty("path", juce::String(missingPath.string()), nullptr);
    soundfont.setProperty("stored", true, nullptr);
    soundfont.setProperty("content", juce::MemoryBlock(bytes.data(), bytes.size()), nullptr);
    root.appendChild(soundfont, nullptr);
    juce::MemoryBlock block;
    juce::MemoryOutputStream stream(block, false);
    root.writeToStream(stream);
    stream.flush();
    return block;
}

// What a format wrapper does around each block: holds the callback lock and skips the
// block while processing is suspended (the processor suspends it to rebuild the synthesiser).
void renderBlock(PluginProcessor& processor, juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    const juce::ScopedLock lock(processor.getCallbackLock());
    if (processor.isSuspended())
    {
        buffer.clear();
        midi.clear();
        return;
    }
    processor.processBlock(buffer, midi);
}

// Stands in for the editor on the message thread: after each change message it reads what
// the editor shows, then uses its controls (a knob, the preset list, the panic button).
class EditorStandIn : public juce::ChangeListener
{
public:
    explicit EditorStandIn(PluginProcessor& processor) : processor(processor) {}

    void changeListenerCallback(juce::ChangeBroadcaster*) override
    {
        {
            const juce::ScopedLock lock(processor.soundfontLock);
            path = processor.soundfontPath;
            error = processor.errorText;
        }
        const auto presets = processor.engine.getPresets();
        name = processor.engine.getSoundfontInfo("INAM");
        wasLoading = processor.loading.load();
        ++messages;

        processor.parameterState.getParameter("gain")->setValueNotifyingHost(messages % 2 ? 0.4f : 0.6f);
        if (!presets.empty())
            processor.engine.setProgram(presets[static_cast<size_t>(messages) % presets.size()].key);
        if (messages % 10 == 0)
            processor.engine.panic();
        // The voice count and the "stored" choice, which a restore on the host's thread also sets.
        if (messages % 4 == 0)
            processor.setPolyphony(processor.getPolyphony() == 512 ? 128 : 512);
        storedShown = processor.storeSoundfont;
    }

    PluginProcessor& processor;
    juce::String path, error;
    std::string name;
    bool wasLoading = false;
    bool storedShown = false;
    int messages = 0;
};

void pumpMessagesUntil(const std::function<bool()>& done, std::chrono::seconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done() && std::chrono::steady_clock::now() < deadline)
        juce::MessageManager::getInstance()->runDispatchLoopUntil(10);
}

bool idle(PluginProcessor& processor)
{
    return !processor.loading && processor.pool.getNumJobs() == 0;
}

TEST(ProcessorThreads, LoadsRaceRendersAndStateRestores)
{
    // This thread is the message thread for the whole test.
    const juce::ScopedJuceInitialiser_GUI framework;
    const ScopedSettingsHome home("ProcessorThreads");
    const auto folder = testpaths::freshTempFolder("ProcessorThreads");
    const auto small = testfiles::writeTextFile(folder / "small.sf2", soundfontWithPreset(5));
    const std::vector<std::filesystem::path> files{testpaths::timGm6mb(), testpaths::fluidR3MonoSf3(), small};
    const juce::MemoryBlock storedOnly = stateWithStoredBytesOnly(folder / "deleted.sf2", soundfontWithPreset(9));

    PluginProcessor processor;
    processor.prepareToPlay(48000.0, 256);
    EditorStandIn reader(processor);
    processor.addChangeListener(&reader);

    std::atomic<bool> stop{false};
    std::atomic<bool> requestsDone{false};
    std::atomic<int> restores{0};
    std::atomic<int> voicedBlocks{0};

    std::thread audio([&] {
        juce::AudioBuffer<float> buffer(2, 256);
        juce::MidiBuffer midi;
        for (int n = 0; !stop; ++n)
        {
            const int channel = 1 + n % 16;
            midi.addEvent(juce::MidiMessage::noteOn(channel, 48 + n % 24, 0.8f), n % 200);
            if (n % 7 == 0)
                midi.addEvent(juce::MidiMessage::programChange(channel, n % 128), 10);
            if (n % 5 == 0)
                midi.addEvent(juce::MidiMessage::allNotesOff(channel), 250);
            renderBlock(processor, buffer, midi);
            if (processor.activeVoices > 0)
                ++voicedBlocks;
            // Faster than a device would ask, slow enough to leave the others room.
            std::this_thread::sleep_for(1ms);
        }
    });

    std::thread requester([&] {
        for (int round = 0; round < 3; ++round)
            for (const auto& file : files)
            {
                processor.loadSoundfont(juce::File(file.string()));
                std::this_thread::sleep_for(15ms);
            }
        requestsDone = true;
    });

    // Saves and restores what is playing, with and without the soundfont's bytes and with
    // another voice count (which rebuilds the synthesiser), and now and then a project
    // whose file is gone.
    std::thread stateSaver([&] {
        for (int i = 0; !requestsDone || !idle(processor); ++i)
        {
            processor.storeSoundfont = i % 4 == 1;
            juce::MemoryBlock block;
            if (i % 5 == 4)
            {
                block = storedOnly;
            }
            else
            {
                processor.getStateInformation(block);
                auto tree = juce::ValueTree::readFromData(block.getData(), block.getSize());
                tree.setProperty("polyphony", i % 8 < 4 ? 256 : 1024, nullptr);
                block.reset();
                juce::MemoryOutputStream stream(block, false);
                tree.writeToStream(stream);
                stream.flush(); // trims the block to what was written
            }
            processor.setStateInformation(block.getData(), static_cast<int>(block.getSize()));
            ++restores;
            std::this_thread::sleep_for(2ms);
        }
    });

    pumpMessagesUntil([&] { return requestsDone && idle(processor); }, std::chrono::seconds(600));
    requester.join();
    stateSaver.join();

    // The last word: a request after everything else installs.
    processor.loadSoundfont(juce::File(small.string()));
    pumpMessagesUntil([&] { return idle(processor) && reader.path == juce::String(small.string()); },
                      std::chrono::seconds(120));
    // Stale loads end early, so the race may be over before a note met a soundfont: the
    // audio side plays on until the installed one has sounded.
    pumpMessagesUntil([&] { return voicedBlocks > 0; }, std::chrono::seconds(60));
    stop = true;
    audio.join();
    processor.removeChangeListener(&reader);

    EXPECT_GT(voicedBlocks.load(), 0);
    EXPECT_GT(restores.load(), 0);
    EXPECT_GT(reader.messages, 0);
    EXPECT_EQ(reader.path, juce::String(small.string()));
    EXPECT_TRUE(reader.error.isEmpty()) << reader.error;
    ASSERT_EQ(processor.engine.getPresets().size(), 1u);
    EXPECT_EQ(processor.engine.getPresets()[0].key, 5);
}
} // namespace
