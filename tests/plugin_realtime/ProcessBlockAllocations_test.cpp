// Counts every heap allocation made while processBlock runs. The allocation functions are
// replaced for this whole executable (operator new, and malloc, which JUCE's own blocks use),
// so allocations made anywhere on the calling thread are seen.

#include "plugin/PluginProcessor.h"

#include "tests/support/LoadedSoundfont.h"
#include "tests/support/ScopedSettingsHome.h"
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

// The C library's underlying allocators. The replacements below call these instead of malloc and
// its relatives, so a replaced malloc never calls itself.
extern "C" void* __libc_malloc(size_t);
extern "C" void* __libc_calloc(size_t, size_t);
extern "C" void* __libc_realloc(void*, size_t);
extern "C" void* __libc_memalign(size_t, size_t);
extern "C" void __libc_free(void*);

namespace
{
// These are shared by all threads, not thread-local: while counting is true, an allocation on any
// thread adds one. Relaxed ordering is enough because neither value guards other data.
std::atomic<bool> counting{false};
std::atomic<long> allocations{0};

void noteAllocation()
{
    if (counting.load(std::memory_order_relaxed))
        allocations.fetch_add(1, std::memory_order_relaxed);
}

// Zero-byte requests become one byte, so each new returns a distinct non-null pointer. A null
// result throws std::bad_alloc, as a throwing operator new must.
void* allocate(size_t size)
{
    noteAllocation();
    if (void* p = __libc_malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}

// Same rules as allocate, with the requested alignment passed to memalign.
void* allocateAligned(size_t size, std::align_val_t alignment)
{
    noteAllocation();
    if (void* p = __libc_memalign(static_cast<size_t>(alignment), size ? size : 1))
        return p;
    throw std::bad_alloc();
}
} // namespace

// Each C entry point counts one and forwards. free counts nothing, so the total is allocations
// only.
extern "C" void* malloc(size_t size)
{
    noteAllocation();
    return __libc_malloc(size);
}
extern "C" void* calloc(size_t count, size_t size)
{
    noteAllocation();
    return __libc_calloc(count, size);
}
extern "C" void* realloc(void* p, size_t size)
{
    noteAllocation();
    return __libc_realloc(p, size);
}
extern "C" void free(void* p)
{
    __libc_free(p);
}

void* operator new(size_t size) { return allocate(size); }
void* operator new[](size_t size) { return allocate(size); }
// The nothrow forms go straight to the allocator and return null on failure instead of throwing.
void* operator new(size_t size, const std::nothrow_t&) noexcept { return __libc_malloc(size ? size : 1); }
void* operator new[](size_t size, const std::nothrow_t&) noexcept { return __libc_malloc(size ? size : 1); }
void* operator new(size_t size, std::align_val_t a) { return allocateAligned(size, a); }
void* operator new[](size_t size, std::align_val_t a) { return allocateAligned(size, a); }
// Every delete form releases through the one underlying free, which takes memory from both the
// malloc and memalign paths above.
void operator delete(void* p) noexcept { __libc_free(p); }
void operator delete[](void* p) noexcept { __libc_free(p); }
void operator delete(void* p, size_t) noexcept { __libc_free(p); }
void operator delete[](void* p, size_t) noexcept { __libc_free(p); }
void operator delete(void* p, std::align_val_t) noexcept { __libc_free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { __libc_free(p); }
void operator delete(void* p, size_t, std::align_val_t) noexcept { __libc_free(p); }
void operator delete[](void* p, size_t, std::align_val_t) noexcept { __libc_free(p); }

namespace
{
// Opens a counting window. The constructor zeroes the total before turning counting on. stop turns
// it off and returns the total. The destructor turns it off even when an ASSERT leaves the test
// early. The state is global, so only one window may be open at a time; a second would reset the
// first.
class AllocationCount
{
public:
    AllocationCount()
    {
        allocations = 0;
        counting = true;
    }
    ~AllocationCount() { counting = false; }
    long stop()
    {
        counting = false;
        return allocations.load();
    }
};

// Keeps the compiler from proving an allocation unused and removing it.
void* volatile sink;

// Each test gets a MessageManager. It is made in SetUp, before any window opens, so its allocation
// is never counted, and it is deleted after the test body.
class ProcessBlockAllocations : public ::testing::Test
{
protected:
    void SetUp() override { juce::MessageManager::getInstance(); }
    void TearDown() override { juce::MessageManager::deleteInstance(); }
};
} // namespace

// Proves that both routes are seen: new[] goes through operator new, and HeapBlock goes through
// malloc, so at least two allocations must show.
TEST_F(ProcessBlockAllocations, TheCounterSeesNewAndMalloc)
{
    AllocationCount count;
    sink = new int[16];
    delete[] static_cast<int*>(sink);
    juce::HeapBlock<float> block(64);
    // Writing to the volatile sink keeps the HeapBlock allocation from being optimised away.
    sink = block.get();
    EXPECT_GE(count.stop(), 2);
}

// A 2-channel view must allocate nothing, while a 36-channel view must allocate. The processBlock
// test below therefore passes an owning 36-channel buffer, built outside any window.
TEST_F(ProcessBlockAllocations, ABufferViewOfMoreThan31ChannelsAllocatesItsPointerTable)
{
    juce::AudioBuffer<float> storage(36, 64);
    {
        AllocationCount count;
        juce::AudioBuffer<float> view(storage.getArrayOfWritePointers(), 2, 64);
        EXPECT_EQ(count.stop(), 0);
    }
    AllocationCount count;
    juce::AudioBuffer<float> view(storage.getArrayOfWritePointers(), 36, 64);
    EXPECT_GT(count.stop(), 0) << "a host wrapper that builds such a view per block allocates";
}

TEST_F(ProcessBlockAllocations, ProcessBlockAllocatesNothingWithEveryOutputInUse)
{
    ScopedSettingsHome home("ProcessBlockAllocations");
    auto processor = std::make_unique<PluginProcessor>();
    // Every output bus is made stereo and multiple outputs are switched on, so processBlock writes
    // all 36 channels checked below.
    auto layout = processor->getBusesLayout();
    for (auto& bus : layout.outputBuses)
        bus = juce::AudioChannelSet::stereo();
    ASSERT_TRUE(processor->setBusesLayout(layout));
    processor->multipleOutputs = true;
    processor->prepareToPlay(44100.0, 512);
    // Both soundfonts are parsed here, outside every window; the second is swapped in at block
    // 100.
    auto first = loadSf2File(testpaths::timGm6mb());
    auto second = loadSf2File(testpaths::timGm6mb());
    ASSERT_TRUE(first && second);
    ASSERT_TRUE(processor->engine.installSoundfont(first));

    // The host's buffers: 36 channel pointers are room the buffer has before the block.
    juce::AudioBuffer<float> buffer(processor->getTotalNumOutputChannels(), 512);
    ASSERT_EQ(buffer.getNumChannels(), 36);
    juce::MidiBuffer midi;
    midi.ensureSize(4096);

    auto* reverb = processor->parameterState.getParameter("reverbLevel");
    auto* chorus = processor->parameterState.getParameter("chorusLevel");
    long total = 0;
    // Runs 200 blocks. Everything before the window in each iteration is uncounted: events,
    // parameter and keyboard changes, mode switches, the soundfont swap, panic and the timer. The
    // processBlock call that follows must absorb all of it without allocating.
    for (int block = 0; block < 200; ++block)
    {
        midi.clear();
        // The channel cycles from 1 to 16, so every MIDI channel gets events. The note-off in
        // block b uses the key of block b−2's note-on; for example, block 5 sends key 39.
        const int channel = 1 + block % 16;
        if (block % 3 == 0)
            midi.addEvent(juce::MidiMessage::noteOn(channel, 36 + block % 60, (juce::uint8) 100), block % 512);
        if (block % 3 == 2)
            midi.addEvent(juce::MidiMessage::noteOff(channel, 36 + (block - 2) % 60), 17);
        if (block % 7 == 0)
        {
            // Sustain goes down on most multiples of seven and up on every fourteenth block: block
            // 7 sends 127, block 14 sends 0.
            midi.addEvent(juce::MidiMessage::controllerEvent(channel, 64, block % 14 ? 127 : 0), 5);
            midi.addEvent(juce::MidiMessage::pitchWheel(channel, 9000), 200);
            midi.addEvent(juce::MidiMessage::programChange(channel, block % 128), 300);
        }
        if (block % 10 == 0)
        {
            // Every tenth block moves reverb and chorus through host-notified parameter changes
            // and presses key 72 on the keyboard state; the key is released five blocks later.
            reverb->setValueNotifyingHost(static_cast<float>(block % 100) / 100.0f);
            chorus->setValueNotifyingHost(static_cast<float>(block % 50) / 100.0f);
            processor->keyboardState.noteOn(1, 72, 0.8f);
        }
        if (block % 10 == 5)
            processor->keyboardState.noteOff(1, 72, 0.0f);
        if (block == 60)
            processor->engine.setMode(ProgramMode::mpe);
        if (block == 90)
            processor->engine.setMode(ProgramMode::sixteenChannels);
        if (block == 100)
            ASSERT_TRUE(processor->engine.installSoundfont(second));
        if (block == 150)
            processor->engine.panic();
        // timerCallback runs on blocks 49, 99, 149 and 199, each right before a counted block.
        if (block % 50 == 49)
            processor->timerCallback();

        // Only processBlock sits inside the window; everything above ran before it opened.
        AllocationCount count;
        processor->processBlock(buffer, midi);
        total += count.stop();
    }
    // The sum must be zero across all 200 blocks. A positive cpuLoad shows the blocks really ran.
    EXPECT_EQ(total, 0);
    EXPECT_GT(processor->cpuLoad.load(), 0.0f);
    // The processor is destroyed before TearDown deletes the MessageManager.
    processor.reset();
}
