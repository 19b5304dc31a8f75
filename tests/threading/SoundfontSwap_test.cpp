#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>

#include "synth/MidiProcessor.h"
#include "synth/Synth.h"
#include "synth/SynthSoundfontSet.h"
#include "synth/SynthTables.h"
#include "tests/support/FakeSoundfont.h"
#include "tests/support/SynthOutputs.h"

namespace
{
// A soundfont of one preset over a short looped sine, built on the loading thread.
std::shared_ptr<FakeSoundfont> makeSoundfont(int generation)
{
    auto font = std::make_shared<FakeSoundfont>();
    FakeSample& sample = font->addSample(testsamples::sine(2000, 0.01 + 0.001 * (generation % 7), 12000.0));
    sample.loopEndAt = 2000;
    FakeInstPrst& instrument = font->addInstrument();
    instrument.zones.emplace_back().set(53, 0).set(54, 1).set(38, -2000);
    FakeInstPrst& preset = font->addPreset(0, 0);
    preset.zones.emplace_back().set(41, 0);
    return font;
}

// A loading thread installs a new soundfont again and again and frees the released ones, under
// the engine mutex; the audio thread switches to each new one, plays it and renders, and
// hands the old slots back only through the table's atomic states.
TEST(SoundfontSwap, InstallingAndFreeingWhileTheAudioThreadPlays)
{
    initSynthTables();
    SynthSoundfontSet slots(8);
    Synth synth(&slots);
    synth.setSampleRate(48000);
    synth.setCpuLimitEnabled(false);
    MidiProcessor midi;
    synth.setMidiValues(&midi);

    std::mutex engineMutex;
    std::atomic<int> newestSlot{-1};
    std::atomic<bool> loadingDone{false};
    constexpr int installs = 150;
    std::atomic<int> freed{0};

    std::thread loader([&] {
        for (int i = 0; i < installs; ++i)
        {
            auto font = makeSoundfont(i);
            for (;;)
            {
                std::lock_guard lock(engineMutex);
                const int slot = slots.addSoundfont(font);
                if (slot >= 0)
                {
                    newestSlot.store(slot, std::memory_order_release);
                    break;
                }
                freed += slots.freeReleased();
                std::this_thread::yield();
            }
            // Wait until the audio side has taken it before offering the next.
            while (newestSlot.load(std::memory_order_acquire) != -1)
                std::this_thread::yield();
        }
        loadingDone = true;
    });

    SynthOutputs out(256);
    int current = -1;
    int switches = 0;
    for (int block = 0; !loadingDone || synth.hasVoices(); ++block)
    {
        const bool loading = !loadingDone;
        const int offered = newestSlot.exchange(-1, std::memory_order_acq_rel);
        if (offered >= 0)
        {
            slots.requestRelease(current);
            synth.stopVoices(current, -1, -2, -2, false);
            current = offered;
            ++switches;
        }
        slots.updateReleases(synth);
        if (loading)
            synth.playNote(current, 0, block % 16, 40 + block % 40, 100);
        if (block % 3 == 0)
            synth.stopVoices(-1, -1, -2, -2, false);
        synth.render(out.table(), 256);
        if (!loading)
            synth.stopVoices(-1, -1, -2, -2, true);
    }
    loader.join();

    slots.requestRelease(current);
    slots.updateReleases(synth);
    {
        std::lock_guard lock(engineMutex);
        freed += slots.freeReleased();
    }
    EXPECT_EQ(switches, installs);
    EXPECT_EQ(freed.load(), installs);
    for (int i = 0; i < slots.capacity(); ++i)
        EXPECT_EQ(slots.state(i), SynthSoundfontSet::freeSlot) << i;
}
} // namespace
