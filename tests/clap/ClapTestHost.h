#pragma once

// A minimal CLAP host for the tests: loads a plug-in library with dlopen, offers timer
// support, params and gui host extensions, and runs the plug-in's process call over
// fixed stereo buffers.

#include <clap/entry.h>
#include <clap/events.h>
#include <clap/ext/gui.h>
#include <clap/ext/latency.h>
#include <clap/ext/params.h>
#include <clap/ext/timer-support.h>
#include <clap/plugin-factory.h>
#include <clap/stream.h>

#include <string>
#include <vector>

namespace claptest
{
struct Library
{
    explicit Library(const std::string& path);
    ~Library();
    void* handle = nullptr;
    const clap_plugin_entry_t* entry = nullptr;
    std::string error;
};

class EventList
{
public:
    void addNote(uint16_t type, uint32_t time, int16_t channel, int16_t key, double velocity);
    void addMidi(uint32_t time, uint8_t b0, uint8_t b1, uint8_t b2);
    void addParamValue(uint32_t time, clap_id id, double value);
    void clear() { storage.clear(); offsets.clear(); }

    const clap_input_events_t* input();
    const clap_output_events_t* output();
    std::vector<const clap_event_header_t*> events() const;

private:
    void push(const void* event, size_t size);
    std::vector<uint64_t> storage; // 8-byte aligned event bytes
    std::vector<size_t> offsets;
    clap_input_events_t in {};
    clap_output_events_t out {};
};

class Host
{
public:
    Host();
    const clap_host_t* clapHost() const { return &host; }

    // Calls every registered timer once, as a host's event loop would.
    void runTimers(const clap_plugin_t* plugin);

    int flushRequests = 0;
    int resizeRequests = 0;
    std::vector<clap_id> timers;

private:
    clap_host_t host {};
    clap_host_timer_support_t timerSupport {};
    clap_host_params_t params {};
    clap_host_gui_t gui {};
    clap_host_latency_t latency {};
};

// A state stream over memory that takes and gives the bytes in small pieces, as hosts may.
struct MemoryStream
{
    MemoryStream();
    MemoryStream(const MemoryStream&) = delete; // the streams point at this object
    MemoryStream& operator=(const MemoryStream&) = delete;
    std::vector<char> bytes;
    size_t readPosition = 0;
    clap_ostream_t out {};
    clap_istream_t in {};
};

// 18 stereo output ports and their buffers.
struct Outputs
{
    Outputs(uint32_t ports, uint32_t frames);
    std::vector<std::vector<float>> channels;
    std::vector<float*> pointers;
    std::vector<clap_audio_buffer_t> buffers;
    double peak() const;
};
} // namespace claptest
