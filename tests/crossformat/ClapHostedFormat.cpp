// CLAP instances on the test host of tests/clap; the state is the plug-in's own bytes.

#include "tests/crossformat/HostedFormat.h"

#include "tests/clap/ClapTestHost.h"

#include <clap/ext/state.h>

namespace crossformat
{
namespace
{
// Frames per process call, also passed to activate as the largest block the plug-in must take,
// with 32 as the smallest.
constexpr uint32_t blockSize = 512;
// Used both for the Outputs buffers and for audio_outputs_count, so each process call offers all
// 18 stereo pairs.
constexpr uint32_t outputPorts = 18;

// Drives one CLAP instance on the test host, with a plug-in's raw state bytes as its saved state.
class ClapHostedFormat final : public HostedFormat
{
public:
    // Relies on member order: host is declared before plugin, so it already exists when its
    // clap_host_t goes to create_plugin in the initializer list.
    ClapHostedFormat(std::unique_ptr<claptest::Library> loaded, const clap_plugin_factory_t& factory, const char* id)
        : library(std::move(loaded)), plugin(factory.create_plugin(&factory, host.clapHost(), id))
    {
        // A plug-in whose init fails is destroyed at once and left null, which created() reports
        // and the destructor skips.
        if (plugin != nullptr && !plugin->init(plugin))
        {
            plugin->destroy(plugin);
            plugin = nullptr;
        }
        if (plugin == nullptr)
            return;
        state = static_cast<const clap_plugin_state_t*>(plugin->get_extension(plugin, CLAP_EXT_STATE));
        // activate comes before start_processing, and both come before any process call; the
        // destructor undoes them in reverse order.
        plugin->activate(plugin, 48000.0, 32, blockSize);
        plugin->start_processing(plugin);
    }

    ~ClapHostedFormat() override
    {
        if (plugin == nullptr)
            return;
        plugin->stop_processing(plugin);
        plugin->deactivate(plugin);
        plugin->destroy(plugin);
    }

    bool created() const { return plugin != nullptr; }

    juce::MemoryBlock saveState() override
    {
        claptest::MemoryStream stream;
        if (state == nullptr || !state->save(plugin, &stream.out))
            return {};
        return {stream.bytes.data(), stream.bytes.size()};
    }

    void restoreState(const juce::MemoryBlock& bytes) override
    {
        claptest::MemoryStream stream;
        const auto* data = static_cast<const char*>(bytes.getData());
        stream.bytes.assign(data, data + bytes.getSize());
        if (state != nullptr)
            state->load(plugin, &stream.in);
        // A timer round, one silent block and a second timer round: the same sequence the JUCE
        // side runs with its message loop, before the next save or note.
        host.runTimers(plugin);
        claptest::EventList none;
        render(none);
        host.runTimers(plugin);
    }

    float notePeak() override
    {
        claptest::EventList on;
        // Note on at frame 0, channel 0, key 60, velocity 0.8. With the 20 silent blocks that
        // follow, the peak covers 21 × 512 = 10752 frames, about 0.22 s at 48 kHz.
        on.addNote(CLAP_EVENT_NOTE_ON, 0, 0, 60, 0.8);
        float peak = render(on);
        for (int block = 0; block < 20; ++block)
        {
            claptest::EventList none;
            peak = std::max(peak, render(none));
        }
        claptest::EventList off;
        // Controller 120 with value 0 on channel 0 is MIDI All Sound Off, so no voice carries into
        // the next call; this block's peak is not counted.
        off.addMidi(0, 0xb0, 120, 0);
        render(off);
        return peak;
    }

private:
    float render(claptest::EventList& in)
    {
        claptest::EventList out;
        // Zeroed first, since a plug-in may leave ports untouched and the peak would then include
        // an earlier block.
        for (auto& channel : outputs.channels)
            std::fill(channel.begin(), channel.end(), 0.0f);
        clap_process_t process{};
        // -1 marks the steady time as unknown. Every other field stays zero, so there are no audio
        // inputs and no transport.
        process.steady_time = -1;
        process.frames_count = blockSize;
        process.audio_outputs = outputs.buffers.data();
        process.audio_outputs_count = outputPorts;
        process.in_events = in.input();
        process.out_events = out.output();
        plugin->process(plugin, &process);
        return static_cast<float>(outputs.peak());
    }

    // Declared first so that the library is unloaded last, after the destructor body has destroyed
    // the plug-in.
    std::unique_ptr<claptest::Library> library;
    claptest::Host host;
    const clap_plugin_t* plugin = nullptr;
    const clap_plugin_state_t* state = nullptr;
    claptest::Outputs outputs{outputPorts, blockSize};
};
} // namespace

std::unique_ptr<HostedFormat> openClapFormat(const std::string& path, std::string& error)
{
    auto library = std::make_unique<claptest::Library>(path);
    if (library->entry == nullptr)
    {
        error = library->error;
        return nullptr;
    }
    const auto* factory = static_cast<const clap_plugin_factory_t*>(library->entry->get_factory(CLAP_PLUGIN_FACTORY_ID));
    // Only the factory's first descriptor is used. A missing factory and an empty one both count
    // as no plug-in.
    const auto* descriptor = factory == nullptr ? nullptr : factory->get_plugin_descriptor(factory, 0);
    if (descriptor == nullptr)
    {
        error = "the library offers no plug-in";
        return nullptr;
    }
    // The library moves into the instance and stays loaded while the plug-in exists; an instance
    // that failed is released here with nothing to tear down.
    auto instance = std::make_unique<ClapHostedFormat>(std::move(library), *factory, descriptor->id);
    if (!instance->created())
    {
        error = "the plug-in could not be created";
        return nullptr;
    }
    return instance;
}
} // namespace crossformat
