/*
 * Supplies the host side for the plugin tests. Library loads a plugin binary with dlopen and
 * initialises its clap_entry. EventList packs CLAP events into one buffer and exposes it as
 * clap_input_events_t and clap_output_events_t. Host fills a clap_host_t with four host extensions
 * and some counters, Outputs owns the float buffers behind clap_audio_buffer_t, and MemoryStream
 * backs clap_ostream_t and clap_istream_t with a byte vector. Each C callback finds its C++ object
 * through the ctx or host_data pointer set here, so the objects must stay at one address while the
 * plugin holds the tables.
 */
#include "tests/clap/ClapTestHost.h"

#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace claptest
{
Library::Library(const std::string& path)
{
    // RTLD_NOW resolves every symbol at load, so a library with missing symbols fails here rather
    // than during a test.
    handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr)
    {
        error = dlerror();
        return;
    }
    entry = static_cast<const clap_plugin_entry_t*>(dlsym(handle, "clap_entry"));
    // A failed init clears entry, so the destructor skips deinit and SetUp sees the load as
    // failed.
    if (entry == nullptr || !entry->init(path.c_str()))
    {
        error = "no usable clap_entry";
        entry = nullptr;
    }
}

Library::~Library()
{
    // deinit runs before dlclose, while the entry's code is still mapped.
    if (entry != nullptr)
        entry->deinit();
    if (handle != nullptr)
        dlclose(handle);
}

void EventList::push(const void* event, size_t size)
{
    // Each event starts at the current end of storage, which grows by (size + 7) / 8 elements.
    // offsets keeps those element indices, and events() and get turn them back into pointers at
    // each call.
    offsets.push_back(storage.size());
    storage.resize(storage.size() + (size + 7) / 8);
    std::memcpy(storage.data() + offsets.back(), event, size);
}

void EventList::addNote(uint16_t type, uint32_t time, int16_t channel, int16_t key, double velocity)
{
    clap_event_note_t e {};
    // The header fields are size, time, event space, type, and flags of 0.
    e.header = { sizeof(e), time, CLAP_CORE_EVENT_SPACE_ID, type, 0 };
    e.note_id = -1;
    e.port_index = 0;
    e.channel = channel;
    e.key = key;
    e.velocity = velocity;
    push(&e, sizeof(e));
}

void EventList::addMidi(uint32_t time, uint8_t b0, uint8_t b1, uint8_t b2)
{
    clap_event_midi_t e {};
    e.header = { sizeof(e), time, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_MIDI, 0 };
    e.port_index = 0;
    e.data[0] = b0;
    e.data[1] = b1;
    e.data[2] = b2;
    push(&e, sizeof(e));
}

void EventList::addParamValue(uint32_t time, clap_id id, double value)
{
    clap_event_param_value_t e {};
    e.header = { sizeof(e), time, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_PARAM_VALUE, 0 };
    e.param_id = id;
    e.note_id = -1;
    // Port, channel and key of -1, like note_id -1, set the parameter as a whole rather than for
    // one note.
    e.port_index = -1;
    e.channel = -1;
    e.key = -1;
    e.value = value;
    push(&e, sizeof(e));
}

std::vector<const clap_event_header_t*> EventList::events() const
{
    std::vector<const clap_event_header_t*> result;
    for (size_t offset : offsets)
        result.push_back(reinterpret_cast<const clap_event_header_t*>(storage.data() + offset));
    return result;
}

const clap_input_events_t* EventList::input()
{
    // The lambdas capture nothing, so they convert to the plain function pointers CLAP expects;
    // the list is found again through ctx.
    in.ctx = this;
    in.size = [](const clap_input_events_t* list) -> uint32_t
    { return static_cast<uint32_t>(static_cast<EventList*>(list->ctx)->offsets.size()); };
    in.get = [](const clap_input_events_t* list, uint32_t index) -> const clap_event_header_t*
    {
        auto* self = static_cast<EventList*>(list->ctx);
        // An out-of-range index returns null.
        if (index >= self->offsets.size())
            return nullptr;
        return reinterpret_cast<const clap_event_header_t*>(self->storage.data() + self->offsets[index]);
    };
    return &in;
}

const clap_output_events_t* EventList::output()
{
    out.ctx = this;
    out.try_push = [](const clap_output_events_t* list, const clap_event_header_t* event)
    {
        // Every pushed event is copied in at its header's size and accepted.
        static_cast<EventList*>(list->ctx)->push(event, event->size);
        return true;
    };
    return &out;
}

Host::Host()
{
    host.clap_version = CLAP_VERSION_INIT;
    host.host_data = this;
    host.name = "orvanelle-test-host";
    host.vendor = "tests";
    host.url = "";
    host.version = "1";
    // Only timer support, params, GUI and latency are offered; any other id returns null.
    host.get_extension = [](const clap_host_t* h, const char* id) -> const void*
    {
        auto* self = static_cast<Host*>(h->host_data);
        if (std::strcmp(id, CLAP_EXT_TIMER_SUPPORT) == 0)
            return &self->timerSupport;
        if (std::strcmp(id, CLAP_EXT_PARAMS) == 0)
            return &self->params;
        if (std::strcmp(id, CLAP_EXT_GUI) == 0)
            return &self->gui;
        if (std::strcmp(id, CLAP_EXT_LATENCY) == 0)
            return &self->latency;
        return nullptr;
    };
    host.request_restart = [](const clap_host_t*) {};
    host.request_process = [](const clap_host_t*) {};
    host.request_callback = [](const clap_host_t*) {};

    timerSupport.register_timer = [](const clap_host_t* h, uint32_t, clap_id* id)
    {
        auto* self = static_cast<Host*>(h->host_data);
        *id = static_cast<clap_id>(self->timers.size() + 1);
        self->timers.push_back(*id);
        return true;
    };
    timerSupport.unregister_timer = [](const clap_host_t* h, clap_id id)
    {
        auto& timers = static_cast<Host*>(h->host_data)->timers;
        timers.erase(std::remove(timers.begin(), timers.end(), id), timers.end());
        return true;
    };

    params.rescan = [](const clap_host_t*, clap_param_rescan_flags) {};
    params.clear = [](const clap_host_t*, clap_id, clap_param_clear_flags) {};
    // request_flush and request_resize only count their calls, for the tests to read.
    params.request_flush = [](const clap_host_t* h) { static_cast<Host*>(h->host_data)->flushRequests++; };

    gui.resize_hints_changed = [](const clap_host_t*) {};
    gui.request_resize = [](const clap_host_t* h, uint32_t, uint32_t)
    {
        static_cast<Host*>(h->host_data)->resizeRequests++;
        return true;
    };
    gui.request_show = [](const clap_host_t*) { return true; };
    gui.request_hide = [](const clap_host_t*) { return true; };
    gui.closed = [](const clap_host_t*, bool) {};

    latency.changed = [](const clap_host_t*) {};
}

void Host::runTimers(const clap_plugin_t* plugin)
{
    auto* support = static_cast<const clap_plugin_timer_support_t*>(plugin->get_extension(plugin, CLAP_EXT_TIMER_SUPPORT));
    if (support == nullptr)
        return;
    // Iterates over a copy, so an on_timer that registers or unregisters timers does not disturb
    // the loop.
    for (clap_id id : std::vector<clap_id>(timers))
        support->on_timer(plugin, id);
}

Outputs::Outputs(uint32_t ports, uint32_t frames)
    : channels(ports * 2, std::vector<float>(frames, 0.0f)), pointers(ports * 2), buffers(ports)
{
    for (size_t c = 0; c < channels.size(); ++c)
        pointers[c] = channels[c].data();
    // Each port's data32 points at its own pair in pointers, so port p writes channels 2p and 2p +
    // 1.
    for (uint32_t p = 0; p < ports; ++p)
    {
        buffers[p] = {};
        buffers[p].data32 = &pointers[p * 2];
        buffers[p].channel_count = 2;
    }
}

double Outputs::peak() const
{
    double peak = 0.0;
    for (const auto& channel : channels)
        for (float v : channel)
            peak = std::max(peak, static_cast<double>(std::fabs(v)));
    return peak;
}

MemoryStream::MemoryStream()
{
    out.ctx = this;
    out.write = [](const clap_ostream_t* s, const void* data, uint64_t size) -> int64_t
    {
        auto* self = static_cast<MemoryStream*>(s->ctx);
        // Takes at most 1000 bytes per call and returns the count, so a writer must loop.
        const size_t n = std::min<uint64_t>(size, 1000);
        self->bytes.insert(self->bytes.end(), static_cast<const char*>(data), static_cast<const char*>(data) + n);
        return static_cast<int64_t>(n);
    };
    in.ctx = this;
    in.read = [](const clap_istream_t* s, void* data, uint64_t size) -> int64_t
    {
        auto* self = static_cast<MemoryStream*>(s->ctx);
        // Returns at most 777 bytes and no more than remain, which makes it return 0 at the end.
        const size_t n = std::min<uint64_t>({size, 777, self->bytes.size() - self->readPosition});
        std::memcpy(data, self->bytes.data() + self->readPosition, n);
        self->readPosition += n;
        return static_cast<int64_t>(n);
    };
}
} // namespace claptest
