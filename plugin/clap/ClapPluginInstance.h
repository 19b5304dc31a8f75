/*
 * Declares one CLAP plug-in instance built over a JUCE AudioProcessor. create is the only public
 * member, and the constructor is private, so the host only ever holds the clap_plugin_t it
 * returns. The private callbacks are grouped by the CLAP surface they serve: lifecycle and
 * processing, state streams, the GUI, and a set of static extension tables that getExtension can
 * return. Static callbacks get back to their instance from the host's pointer through from. The
 * class is also a private ComponentListener, so moves and resizes of a watched component arrive in
 * componentMovedOrResized.
 */
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <clap/plugin.h>
#include <clap/ext/audio-ports.h>
#include <clap/ext/gui.h>
#include <clap/ext/latency.h>
#include <clap/ext/note-ports.h>
#include <clap/ext/params.h>
#include <clap/ext/state.h>
#include <clap/ext/timer-support.h>

#include "plugin/clap/ClapEventLoop.h"
#include "plugin/clap/ClapParameters.h"

#include <memory>

namespace orvanelle::clap
{
// One CLAP plug-in instance over the JUCE audio processor: the CLAP calls map onto the
// processor's interface, as JUCE's own format clients do for theirs.
class ClapPluginInstance final : private juce::ComponentListener
{
public:
    // The only way to construct an instance, since the constructor is private; the pointer
    // returned is what the host passes back on every later call.
    static const clap_plugin_t* create(const clap_host_t* host, const clap_plugin_descriptor_t* descriptor);

private:
    ClapPluginInstance(const clap_host_t* host, const clap_plugin_descriptor_t* descriptor);
    ~ClapPluginInstance() override;

    // Maps a host-held clap_plugin_t back to its owning instance, for static callbacks that
    // receive nothing else.
    static ClapPluginInstance& from(const clap_plugin_t* plugin);

    // clap_plugin
    bool init();
    bool activate(double sampleRate, uint32_t minFrames, uint32_t maxFrames);
    void deactivate();
    clap_process_status process(const clap_process_t* process);
    const void* getExtension(const char* id) const;

    void readNoteEvents(const clap_input_events_t* events, uint32_t frames);
    void addMidi(const uint8_t* bytes, int size, uint32_t time, uint32_t frames);
    void renderSlice(const clap_process_t* process, uint32_t start, uint32_t count);
    void clearOutputs(const clap_process_t* process);

    // state
    bool saveState(const clap_ostream_t* stream);
    bool loadState(const clap_istream_t* stream);

    // gui
    bool createGui(const char* api, bool isFloating);
    void destroyGui();
    bool setGuiParent(const clap_window_t* window);
    bool adjustGuiSize(uint32_t* width, uint32_t* height) const;
    bool setGuiSize(uint32_t width, uint32_t height);
    void componentMovedOrResized(juce::Component&, bool wasMoved, bool wasResized) override;

    void requestParameterFlush();

    // Held by value inside the instance, so its address stays valid exactly as long as the
    // instance does.
    clap_plugin_t plugin {};
    const clap_host_t* host = nullptr;
    const clap_host_params_t* hostParams = nullptr;
    const clap_host_gui_t* hostGui = nullptr;

    std::unique_ptr<ClapEventLoop> eventLoop;
    std::unique_ptr<juce::AudioProcessor> processor;
    std::unique_ptr<ClapParameters> parameters;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    bool hostIsResizingEditor = false;

    juce::AudioBuffer<float> buffer;
    juce::MidiBuffer midi;
    juce::MidiBuffer sliceMidi;
    uint32_t maxSliceFrames = 0;
    bool active = false;

    // Static const tables, one copy for all instances, so their callbacks carry no instance state
    // of their own and must find it through from.
    static const clap_plugin_audio_ports_t audioPortsExtension;
    static const clap_plugin_note_ports_t notePortsExtension;
    static const clap_plugin_params_t paramsExtension;
    static const clap_plugin_state_t stateExtension;
    static const clap_plugin_gui_t guiExtension;
    static const clap_plugin_timer_support_t timerExtension;
    static const clap_plugin_posix_fd_support_t fdExtension;
    static const clap_plugin_latency_t latencyExtension;
    static const clap_plugin_render_t renderExtension;
};
} // namespace orvanelle::clap
