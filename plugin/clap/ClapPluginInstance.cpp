/*
 * Wraps a JUCE AudioProcessor as one CLAP plug-in instance. create allocates the object and hands
 * out its embedded clap_plugin_t, whose function pointers find the object again through
 * plugin_data. init creates the event loop, processor and parameter bridge, and must run before
 * activate and process, which use the processor without a null check. process turns note and MIDI
 * events into a MidiBuffer, applies host parameter values, drains the editor's queued changes and
 * renders in slices into the host's stereo output ports. Static extension tables forward each CLAP
 * extension call to the owning instance.
 */
#include "plugin/clap/ClapPluginInstance.h"

#include <juce_audio_plugin_client/utility/juce_CreatePluginFilter.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace orvanelle::clap
{
namespace
{
// The processor renders at most this many frames at once; longer host blocks are sliced,
// so that a host's huge maximum block size never sizes our buffers.
constexpr uint32_t sliceLimit = 8192;
// Each of the two MIDI buffers gets this many bytes reserved at activation.
constexpr int midiBufferBytes = 64 * 1024;
// Loading fails once the accumulated state would exceed this many bytes.
constexpr int64_t stateSizeLimit = int64_t(1) << 31;

const clap_event_header_t* coreEvent(const clap_input_events_t* events, uint32_t i)
{
    // Events from other spaces are returned as nullptr so that readNoteEvents skips them.
    const clap_event_header_t* header = events->get(events, i);
    if (header == nullptr || header->space_id != CLAP_CORE_EVENT_SPACE_ID)
        return nullptr;
    return header;
}

int midiMessageLength(uint8_t status)
{
    // Only the status nibble counts: program change and channel pressure carry one data byte, the
    // other channel messages two.
    switch (status & 0xF0)
    {
    case 0xC0:
    case 0xD0:
        return 2;
    case 0x80:
    case 0x90:
    case 0xA0:
    case 0xB0:
    case 0xE0:
        return 3;
    default:
        return 0; // system messages carry no note data for an instrument
    }
}
} // namespace

const clap_plugin_t* ClapPluginInstance::create(const clap_host_t* host, const clap_plugin_descriptor_t* descriptor)
{
    // The object owns itself from here on; plugin.destroy is the only place it is deleted.
    auto* instance = new ClapPluginInstance(host, descriptor);
    return &instance->plugin;
}

ClapPluginInstance& ClapPluginInstance::from(const clap_plugin_t* plugin)
{
    // plugin_data was set to this in the constructor, so the cast recovers the instance.
    return *static_cast<ClapPluginInstance*>(plugin->plugin_data);
}

ClapPluginInstance::ClapPluginInstance(const clap_host_t* hostIn, const clap_plugin_descriptor_t* descriptor)
    : host(hostIn)
{
    plugin.desc = descriptor;
    plugin.plugin_data = this;
    plugin.init = [](const clap_plugin_t* p) { return from(p).init(); };
    plugin.destroy = [](const clap_plugin_t* p) { delete &from(p); };
    plugin.activate = [](const clap_plugin_t* p, double rate, uint32_t minFrames, uint32_t maxFrames)
    { return from(p).activate(rate, minFrames, maxFrames); };
    plugin.deactivate = [](const clap_plugin_t* p) { from(p).deactivate(); };
    // Starting and stopping need no work; activation already prepared the processor.
    plugin.start_processing = [](const clap_plugin_t*) { return true; };
    plugin.stop_processing = [](const clap_plugin_t*) {};
    plugin.reset = [](const clap_plugin_t* p)
    {
        // The null check covers a reset that comes while no processor exists, for example when
        // init failed.
        if (auto* audioProcessor = from(p).processor.get())
            audioProcessor->reset();
    };
    plugin.process = [](const clap_plugin_t* p, const clap_process_t* process) { return from(p).process(process); };
    plugin.get_extension = [](const clap_plugin_t* p, const char* id) { return from(p).getExtension(id); };
    // No work is posted to the host's main thread, so the callback does nothing.
    plugin.on_main_thread = [](const clap_plugin_t*) {};
}

ClapPluginInstance::~ClapPluginInstance()
{
    // The editor refers to the processor, so it goes first. The parameters go next because their
    // destructor removes a listener from the processor.
    destroyGui();
    parameters.reset();
    processor.reset();
    eventLoop.reset(); // last: it holds JUCE itself
}

bool ClapPluginInstance::init()
{
    // Created before the processor, so JUCE is set up before any JUCE object is made; the
    // destructor releases it last for the same reason.
    eventLoop = std::make_unique<ClapEventLoop>(*host);
    processor = juce::createPluginFilterOfType(juce::AudioProcessor::wrapperType_Undefined);
    if (processor == nullptr)
        return false;

    // Either host extension may be missing, in which case the pointer is null and the calls that
    // use it are skipped.
    hostParams = static_cast<const clap_host_params_t*>(host->get_extension(host, CLAP_EXT_PARAMS));
    hostGui = static_cast<const clap_host_gui_t*>(host->get_extension(host, CLAP_EXT_GUI));
    parameters = std::make_unique<ClapParameters>(*processor, [this] { requestParameterFlush(); });

    // Every output is offered to the host as stereo; the processor decides what it feeds.
    processor->enableAllBuses();
    return true;
}

void ClapPluginInstance::requestParameterFlush()
{
    if (hostParams != nullptr && hostParams->request_flush != nullptr)
        hostParams->request_flush(host);
}

bool ClapPluginInstance::activate(double sampleRate, uint32_t, uint32_t maxFrames)
{
    // Written as !(rate > 0) so that a NaN rate is also rejected.
    if (!(sampleRate > 0.0) || !std::isfinite(sampleRate))
        return false;
    // For example, a host maximum of 0 becomes 1 and one of 100000 becomes 8192; process then
    // slices any longer block.
    maxSliceFrames = std::clamp<uint32_t>(maxFrames, 1, sliceLimit);
    // Buses are enabled again before reading the channel count, so the buffer matches every output
    // bus.
    processor->enableAllBuses();
    const int channels = processor->getTotalNumOutputChannels();
    processor->setRateAndBufferSizeDetails(sampleRate, static_cast<int>(maxSliceFrames));
    processor->prepareToPlay(sampleRate, static_cast<int>(maxSliceFrames));
    // The buffer is sized once here; renderSlice only shrinks its logical size and never asks for
    // more than maxSliceFrames.
    buffer.setSize(channels, static_cast<int>(maxSliceFrames));
    midi.ensureSize(midiBufferBytes);
    sliceMidi.ensureSize(midiBufferBytes);
    active = true;
    return true;
}

void ClapPluginInstance::deactivate()
{
    // The check makes a second deactivate, or one with no prior activate, skip releaseResources.
    if (active)
        processor->releaseResources();
    active = false;
}

void ClapPluginInstance::addMidi(const uint8_t* bytes, int size, uint32_t time, uint32_t frames)
{
    // Timestamps past the block end are clamped to its last frame. For example, time 600 in a
    // 512-frame block lands on 511, and a 0-frame block puts everything at 0.
    const int position = static_cast<int>(std::min(time, frames > 0 ? frames - 1 : 0));
    midi.addEvent(bytes, size, position);
}

void ClapPluginInstance::readNoteEvents(const clap_input_events_t* events, uint32_t frames)
{
    if (events == nullptr)
        return;
    const uint32_t n = events->size(events);
    for (uint32_t i = 0; i < n; ++i)
    {
        const clap_event_header_t* header = coreEvent(events, i);
        if (header == nullptr)
            continue;

        switch (header->type)
        {
        case CLAP_EVENT_NOTE_ON:
        case CLAP_EVENT_NOTE_OFF:
        case CLAP_EVENT_NOTE_CHOKE:
        {
            if (header->size < sizeof(clap_event_note_t))
                break;
            const auto* e = reinterpret_cast<const clap_event_note_t*>(header);
            // Channels outside 0..15, such as the -1 wildcard, map to channel 0.
            const int channel = e->channel >= 0 && e->channel < 16 ? e->channel : 0;
            if (e->key < 0 || e->key > 127)
            {
                // A wildcard key ends every note of the channel.
                if (header->type != CLAP_EVENT_NOTE_ON)
                {
                    // Controller 123 is the MIDI All Notes Off message.
                    const uint8_t allOff[3] = { static_cast<uint8_t>(0xB0 | channel), 123, 0 };
                    addMidi(allOff, 3, header->time, frames);
                }
                break;
            }
            uint8_t bytes[3] = { 0, static_cast<uint8_t>(e->key), 0 };
            if (header->type == CLAP_EVENT_NOTE_ON)
            {
                const double velocity = std::isfinite(e->velocity) ? e->velocity : 0.0;
                bytes[0] = static_cast<uint8_t>(0x90 | channel);
                // Velocity is scaled to 1..127, because a MIDI note-on with velocity 0 would mean
                // note-off. For example, 0.5 gives lround(63.5) = 64, while 0 or a non-finite
                // value gives 1.
                bytes[2] = static_cast<uint8_t>(std::clamp(static_cast<int>(std::lround(velocity * 127.0)), 1, 127));
            }
            else
            {
                bytes[0] = static_cast<uint8_t>(0x80 | channel);
            }
            addMidi(bytes, 3, header->time, frames);
            break;
        }
        case CLAP_EVENT_MIDI:
        {
            if (header->size < sizeof(clap_event_midi_t))
                break;
            const auto* e = reinterpret_cast<const clap_event_midi_t*>(header);
            // Messages whose status yields no length, such as system messages or a stray data
            // byte, are dropped.
            const int length = midiMessageLength(e->data[0]);
            if (length > 0)
                addMidi(e->data, length, header->time, frames);
            break;
        }
        case CLAP_EVENT_PARAM_VALUE:
        {
            if (header->size < sizeof(clap_event_param_value_t))
                break;
            const auto* e = reinterpret_cast<const clap_event_param_value_t*>(header);
            // Values are applied as they are read, before any slice renders, so a change anywhere
            // in the block holds for the whole block.
            parameters->applyHostValue(e->param_id, e->value);
            break;
        }
        default:
            break;
        }
    }
}

void ClapPluginInstance::clearOutputs(const clap_process_t* process)
{
    for (uint32_t port = 0; port < process->audio_outputs_count; ++port)
    {
        const clap_audio_buffer_t& out = process->audio_outputs[port];
        // A port without 32-bit buffers is skipped; only data32 is ever written.
        if (out.data32 == nullptr)
            continue;
        for (uint32_t c = 0; c < out.channel_count; ++c)
            if (out.data32[c] != nullptr)
                std::fill_n(out.data32[c], process->frames_count, 0.0f);
    }
}

void ClapPluginInstance::renderSlice(const clap_process_t* process, uint32_t start, uint32_t count)
{
    // With avoidReallocating set and count never above maxSliceFrames, this changes only the
    // logical size and keeps the allocation.
    buffer.setSize(buffer.getNumChannels(), static_cast<int>(count), false, false, true);
    buffer.clear();
    sliceMidi.clear();
    // Events in [start, start + count) are copied with their times shifted by -start, so each
    // slice sees times from 0. For example, an event at frame 9000 in the second 8192-frame slice
    // lands at 808.
    sliceMidi.addEvents(midi, static_cast<int>(start), static_cast<int>(count), -static_cast<int>(start));
    processor->processBlock(buffer, sliceMidi);

    // The processor's buffer holds the output buses in order, two channels each.
    for (uint32_t port = 0; port < process->audio_outputs_count; ++port)
    {
        const clap_audio_buffer_t& out = process->audio_outputs[port];
        if (out.data32 == nullptr)
            continue;
        for (uint32_t c = 0; c < out.channel_count; ++c)
        {
            // Port p takes buffer channels 2p and 2p + 1. For example, port 1 channel 0 reads
            // channel 2 and channel 1 reads channel 3; channels from 2 up, and sources past the
            // buffer, are zero-filled.
            const int source = static_cast<int>(port * 2 + std::min<uint32_t>(c, 1));
            if (out.data32[c] == nullptr)
                continue;
            if (c < 2 && source < buffer.getNumChannels())
                std::copy_n(buffer.getReadPointer(source), count, out.data32[c] + start);
            else
                std::fill_n(out.data32[c] + start, count, 0.0f);
        }
    }
}

clap_process_status ClapPluginInstance::process(const clap_process_t* process)
{
    if (process == nullptr || !active)
        return CLAP_PROCESS_ERROR;

    // The processor's callback lock is held for the whole block, so code on other threads that
    // takes the same lock waits until the block is done.
    const juce::ScopedLock callbackLock(processor->getCallbackLock());
    const uint32_t frames = process->frames_count;

    midi.clear();
    readNoteEvents(process->in_events, frames);
    // Editor changes are written even when nothing renders, so the queue drains on every block.
    parameters->writeEditorChanges(process->out_events);

    // A suspended processor or an empty block leaves the outputs silent instead of untouched.
    if (processor->isSuspended() || frames == 0)
    {
        clearOutputs(process);
        return CLAP_PROCESS_CONTINUE;
    }

    // For example, 20000 frames with 8192-frame slices render as 8192, 8192 and 3616 frames.
    for (uint32_t start = 0; start < frames; start += maxSliceFrames)
        renderSlice(process, start, std::min(maxSliceFrames, frames - start));
    return CLAP_PROCESS_CONTINUE;
}

bool ClapPluginInstance::saveState(const clap_ostream_t* stream)
{
    if (stream == nullptr)
        return false;
    juce::MemoryBlock block;
    processor->getStateInformation(block);
    const auto* data = static_cast<const char*>(block.getData());
    size_t written = 0;
    while (written < block.getSize())
    {
        // A stream may accept fewer bytes than offered, so writing repeats from where it stopped,
        // and any result of 0 or less fails the save.
        const int64_t n = stream->write(stream, data + written, block.getSize() - written);
        if (n <= 0)
            return false;
        written += static_cast<size_t>(n);
    }
    return true;
}

bool ClapPluginInstance::loadState(const clap_istream_t* stream)
{
    if (stream == nullptr)
        return false;
    juce::MemoryOutputStream block;
    // The state is read in 64 KiB chunks until the stream reports 0 bytes.
    char chunk[65536];
    for (;;)
    {
        const int64_t n = stream->read(stream, chunk, sizeof(chunk));
        // A read error returns before setStateInformation, so the processor keeps its current
        // state.
        if (n < 0)
            return false;
        if (n == 0)
            break;
        if (static_cast<int64_t>(block.getDataSize()) + n > stateSizeLimit)
            return false;
        block.write(chunk, static_cast<size_t>(n));
    }
    processor->setStateInformation(block.getData(), static_cast<int>(block.getDataSize()));
    return true;
}

bool ClapPluginInstance::createGui(const char* api, bool isFloating)
{
    // The editor lives on JUCE's message thread, which is the host's only when the host
    // drives the event loop.
    if (api == nullptr || std::strcmp(api, CLAP_WINDOW_API_X11) != 0 || isFloating || editor != nullptr
        || !eventLoop->isHostDriven() || !processor->hasEditor())
        return false;
    // The editor's null check in the condition above limits each instance to one editor at a time.
    editor.reset(processor->createEditorIfNeeded());
    if (editor == nullptr)
        return false;
    // Listening to the editor lets a resize started by the editor be forwarded to the host.
    editor->addComponentListener(this);
    return true;
}

void ClapPluginInstance::destroyGui()
{
    if (editor == nullptr)
        return;
    editor->removeComponentListener(this);
    editor.reset();
}

bool ClapPluginInstance::setGuiParent(const clap_window_t* window)
{
    if (editor == nullptr || window == nullptr)
        return false;
    // The host's X11 window id is passed as the native parent handle.
    editor->addToDesktop(0, reinterpret_cast<void*>(static_cast<uintptr_t>(window->x11)));
    return true;
}

bool ClapPluginInstance::adjustGuiSize(uint32_t* width, uint32_t* height) const
{
    if (editor == nullptr || width == nullptr || height == nullptr)
        return false;
    // Without a constrainer the host's size is accepted as it is. Otherwise each side is first
    // capped at 32768 so the int conversion cannot go negative, then kept within the constrainer's
    // limits; for example, a width of 5000 with a maximum of 2000 becomes 2000.
    if (auto* constrainer = editor->getConstrainer())
    {
        *width = static_cast<uint32_t>(juce::jlimit(constrainer->getMinimumWidth(), constrainer->getMaximumWidth(),
                                                    static_cast<int>(std::min<uint32_t>(*width, 1 << 15))));
        *height = static_cast<uint32_t>(juce::jlimit(constrainer->getMinimumHeight(), constrainer->getMaximumHeight(),
                                                     static_cast<int>(std::min<uint32_t>(*height, 1 << 15))));
    }
    return true;
}

bool ClapPluginInstance::setGuiSize(uint32_t width, uint32_t height)
{
    if (editor == nullptr)
        return false;
    // The size is passed through the same constraints the host would get from adjust_size.
    adjustGuiSize(&width, &height);
    // While the flag is set, componentMovedOrResized does not send the host's own resize back as a
    // request; ScopedValueSetter restores the flag afterwards.
    const juce::ScopedValueSetter<bool> resizing(hostIsResizingEditor, true);
    editor->setSize(static_cast<int>(width), static_cast<int>(height));
    return true;
}

void ClapPluginInstance::componentMovedOrResized(juce::Component& component, bool, bool wasResized)
{
    // Only editor-initiated resizes reach the host, and only when it offers request_resize.
    if (wasResized && !hostIsResizingEditor && hostGui != nullptr && hostGui->request_resize != nullptr)
        hostGui->request_resize(host, static_cast<uint32_t>(component.getWidth()),
                                static_cast<uint32_t>(component.getHeight()));
}

// Each extension is a static table shared by every instance; from() inside it finds the right
// instance.
const void* ClapPluginInstance::getExtension(const char* id) const
{
    if (id == nullptr)
        return nullptr;
    if (std::strcmp(id, CLAP_EXT_AUDIO_PORTS) == 0)
        return &audioPortsExtension;
    if (std::strcmp(id, CLAP_EXT_NOTE_PORTS) == 0)
        return &notePortsExtension;
    if (std::strcmp(id, CLAP_EXT_PARAMS) == 0)
        return &paramsExtension;
    if (std::strcmp(id, CLAP_EXT_STATE) == 0)
        return &stateExtension;
    if (std::strcmp(id, CLAP_EXT_GUI) == 0)
        return &guiExtension;
    if (std::strcmp(id, CLAP_EXT_TIMER_SUPPORT) == 0)
        return &timerExtension;
    if (std::strcmp(id, CLAP_EXT_POSIX_FD_SUPPORT) == 0)
        return &fdExtension;
    if (std::strcmp(id, CLAP_EXT_LATENCY) == 0)
        return &latencyExtension;
    if (std::strcmp(id, CLAP_EXT_RENDER) == 0)
        return &renderExtension;
    return nullptr;
}

const clap_plugin_audio_ports_t ClapPluginInstance::audioPortsExtension = {
    [](const clap_plugin_t* p, bool isInput) -> uint32_t
    { return isInput ? 0u : static_cast<uint32_t>(from(p).processor->getBusCount(false)); },
    [](const clap_plugin_t* p, uint32_t index, bool isInput, clap_audio_port_info_t* info) -> bool
    {
        auto& self = from(p);
        // No input ports are offered, and indexes past the output bus count are rejected.
        if (isInput || info == nullptr || index >= static_cast<uint32_t>(self.processor->getBusCount(false)))
            return false;
        std::memset(info, 0, sizeof(*info));
        info->id = index;
        const auto name = self.processor->getBus(false, static_cast<int>(index))->getName();
        // The memset above leaves the final byte zero, so the name stays terminated after strncpy.
        std::strncpy(info->name, name.toRawUTF8(), CLAP_NAME_SIZE - 1);
        info->flags = index == 0 ? CLAP_AUDIO_PORT_IS_MAIN : 0;
        // Every output port is declared stereo, matching the two-channels-per-bus layout
        // renderSlice reads.
        info->channel_count = 2;
        info->port_type = CLAP_PORT_STEREO;
        info->in_place_pair = CLAP_INVALID_ID;
        return true;
    },
};

const clap_plugin_note_ports_t ClapPluginInstance::notePortsExtension = {
    [](const clap_plugin_t*, bool isInput) -> uint32_t { return isInput ? 1u : 0u; },
    [](const clap_plugin_t*, uint32_t index, bool isInput, clap_note_port_info_t* info) -> bool
    {
        // Exactly one note input port, with id 0, is offered.
        if (!isInput || index != 0 || info == nullptr)
            return false;
        std::memset(info, 0, sizeof(*info));
        info->id = 0;
        info->supported_dialects = CLAP_NOTE_DIALECT_CLAP | CLAP_NOTE_DIALECT_MIDI | CLAP_NOTE_DIALECT_MIDI_MPE;
        info->preferred_dialect = CLAP_NOTE_DIALECT_MIDI;
        std::strncpy(info->name, "MIDI In", CLAP_NAME_SIZE - 1);
        return true;
    },
};

const clap_plugin_params_t ClapPluginInstance::paramsExtension = {
    [](const clap_plugin_t* p) { return from(p).parameters->count(); },
    [](const clap_plugin_t* p, uint32_t index, clap_param_info_t* info) { return from(p).parameters->getInfo(index, info); },
    [](const clap_plugin_t* p, clap_id id, double* value) { return from(p).parameters->getValue(id, value); },
    [](const clap_plugin_t* p, clap_id id, double value, char* display, uint32_t size)
    { return from(p).parameters->valueToText(id, value, display, size); },
    [](const clap_plugin_t* p, clap_id id, const char* display, double* value)
    { return from(p).parameters->textToValue(id, display, value); },
    [](const clap_plugin_t* p, const clap_input_events_t* in, const clap_output_events_t* out)
    {
        // Host values are applied before editor changes are written.
        auto& self = from(p);
        self.parameters->applyHostEvents(in);
        self.parameters->writeEditorChanges(out);
    },
};

const clap_plugin_state_t ClapPluginInstance::stateExtension = {
    [](const clap_plugin_t* p, const clap_ostream_t* stream) { return from(p).saveState(stream); },
    [](const clap_plugin_t* p, const clap_istream_t* stream) { return from(p).loadState(stream); },
};

const clap_plugin_gui_t ClapPluginInstance::guiExtension = {
    [](const clap_plugin_t*, const char* api, bool isFloating)
    { return api != nullptr && std::strcmp(api, CLAP_WINDOW_API_X11) == 0 && !isFloating; },
    [](const clap_plugin_t*, const char** api, bool* isFloating)
    {
        // The host is told that X11 embedding is preferred; floating windows are not offered.
        if (api == nullptr || isFloating == nullptr)
            return false;
        *api = CLAP_WINDOW_API_X11;
        *isFloating = false;
        return true;
    },
    [](const clap_plugin_t* p, const char* api, bool isFloating) { return from(p).createGui(api, isFloating); },
    [](const clap_plugin_t* p) { from(p).destroyGui(); },
    [](const clap_plugin_t*, double) { return false; },
    [](const clap_plugin_t* p, uint32_t* width, uint32_t* height)
    {
        // Reports the editor's current size, or fails when no editor exists.
        auto& self = from(p);
        if (self.editor == nullptr || width == nullptr || height == nullptr)
            return false;
        *width = static_cast<uint32_t>(self.editor->getWidth());
        *height = static_cast<uint32_t>(self.editor->getHeight());
        return true;
    },
    [](const clap_plugin_t* p) { return from(p).editor != nullptr && from(p).editor->isResizable(); },
    [](const clap_plugin_t* p, clap_gui_resize_hints_t* hints)
    {
        auto& self = from(p);
        if (self.editor == nullptr || hints == nullptr)
            return false;
        // Both directions follow the editor's single resizable setting, and no aspect ratio is
        // imposed.
        const bool resizable = self.editor->isResizable();
        hints->can_resize_horizontally = resizable;
        hints->can_resize_vertically = resizable;
        hints->preserve_aspect_ratio = false;
        hints->aspect_ratio_width = 0;
        hints->aspect_ratio_height = 0;
        return true;
    },
    [](const clap_plugin_t* p, uint32_t* width, uint32_t* height) { return from(p).adjustGuiSize(width, height); },
    [](const clap_plugin_t* p, uint32_t width, uint32_t height) { return from(p).setGuiSize(width, height); },
    [](const clap_plugin_t* p, const clap_window_t* window) { return from(p).setGuiParent(window); },
    [](const clap_plugin_t*, const clap_window_t*) { return false; },
    [](const clap_plugin_t*, const char*) {},
    [](const clap_plugin_t* p)
    {
        // Showing and hiding only toggle the editor's visibility; both fail without an editor.
        if (from(p).editor == nullptr)
            return false;
        from(p).editor->setVisible(true);
        return true;
    },
    [](const clap_plugin_t* p)
    {
        if (from(p).editor == nullptr)
            return false;
        from(p).editor->setVisible(false);
        return true;
    },
};

const clap_plugin_timer_support_t ClapPluginInstance::timerExtension = {
    [](const clap_plugin_t* p, clap_id timer) { from(p).eventLoop->onTimer(timer); },
};

const clap_plugin_posix_fd_support_t ClapPluginInstance::fdExtension = {
    [](const clap_plugin_t* p, int fd, clap_posix_fd_flags_t) { from(p).eventLoop->onFd(fd); },
};

const clap_plugin_latency_t ClapPluginInstance::latencyExtension = {
    [](const clap_plugin_t* p) -> uint32_t
    { return static_cast<uint32_t>(std::max(0, from(p).processor->getLatencySamples())); },
};

const clap_plugin_render_t ClapPluginInstance::renderExtension = {
    [](const clap_plugin_t*) { return false; },
    [](const clap_plugin_t* p, clap_plugin_render_mode mode)
    {
        // Offline rendering switches the processor to non-realtime mode, and any other mode
        // switches it back.
        from(p).processor->setNonRealtime(mode == CLAP_RENDER_OFFLINE);
        return true;
    },
};
} // namespace orvanelle::clap
