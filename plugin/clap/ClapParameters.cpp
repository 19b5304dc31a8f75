/*
 * Presents the processor's parameters to a CLAP host, using each parameter's index as its id and
 * its plain value inside its own range. Host values enter through applyHostEvents or
 * applyHostValue and are set directly on the parameter. A thread-local flag is raised while that
 * happens, so the listener callback that JUCE fires in return is not queued. Editor gestures and
 * values arrive as AudioProcessorListener callbacks and are pushed, under a spin lock, into a
 * fixed 1024-slot AbstractFifo, after which requestFlush prompts the host. writeEditorChanges
 * later drains the fifo into CLAP output events from process or flush.
 */
#include "plugin/clap/ClapParameters.h"

#include <cmath>
#include <cstring>

namespace orvanelle::clap
{
namespace
{
// Set while a host value is being applied, so that the change is not echoed back.
thread_local bool applyingHostValue = false;

// Truncates to size - 1 bytes and always terminates the string, so a host buffer is never left
// unterminated; a size of 0 writes nothing at all.
void copyText(const juce::String& text, char* destination, uint32_t size)
{
    if (size == 0)
        return;
    const auto utf8 = text.toRawUTF8();
    // strncpy pads the rest of the destination with zeros when the text is shorter.
    std::strncpy(destination, utf8, size - 1);
    destination[size - 1] = '\0';
}
} // namespace

ClapParameters::ClapParameters(juce::AudioProcessor& processorIn, std::function<void()> requestFlushIn)
    : processor(processorIn), parameters(processorIn.getParameters()), requestFlush(std::move(requestFlushIn))
{
    // The matching removeListener in the destructor must run while the processor is still alive.
    processor.addListener(this);
}

ClapParameters::~ClapParameters()
{
    processor.removeListener(this);
}

uint32_t ClapParameters::count() const
{
    return static_cast<uint32_t>(parameters.size());
}

juce::AudioProcessorParameter* ClapParameters::parameter(clap_id id) const
{
    // clap_id is unsigned, so any id at or past the parameter count (CLAP_INVALID_ID included)
    // yields nullptr, and every public call then returns false.
    return id < static_cast<clap_id>(parameters.size()) ? parameters.getUnchecked(static_cast<int>(id)) : nullptr;
}

juce::RangedAudioParameter* ClapParameters::ranged(clap_id id) const
{
    // A parameter that is not ranged gets 0..1 as its plain range, so for it plain and normalised
    // values are the same number.
    return dynamic_cast<juce::RangedAudioParameter*>(parameter(id));
}

double ClapParameters::toPlain(clap_id id, float normalised) const
{
    // For a linear range of 0..10, a normalised 0.5 becomes a plain 5.
    if (auto* r = ranged(id))
        return r->convertFrom0to1(normalised);
    return normalised;
}

float ClapParameters::toNormalised(clap_id id, double plain) const
{
    if (auto* r = ranged(id))
        return r->convertTo0to1(static_cast<float>(plain));
    // Without a range, a plain value outside 0..1 is clamped, so the host's 1.7 becomes 1.
    return juce::jlimit(0.0f, 1.0f, static_cast<float>(plain));
}

bool ClapParameters::getInfo(uint32_t index, clap_param_info_t* info) const
{
    auto* p = parameter(index);
    if (p == nullptr || info == nullptr)
        return false;

    // Zeroing first leaves cookie, module and any flags not set below at zero.
    std::memset(info, 0, sizeof(*info));
    info->id = index;
    info->flags = p->isAutomatable() ? CLAP_PARAM_IS_AUTOMATABLE : 0;
    if (auto* r = ranged(index))
    {
        const auto& range = r->getNormalisableRange();
        info->min_value = range.start;
        info->max_value = range.end;
        // An interval of 1 or more marks the parameter as stepped. For example, an integer range
        // with interval 1 is stepped, while an interval of 0.01 stays continuous.
        if (range.interval >= 1.0f)
            info->flags |= CLAP_PARAM_IS_STEPPED;
    }
    else
    {
        info->min_value = 0.0;
        info->max_value = 1.0;
        if (p->isDiscrete())
            info->flags |= CLAP_PARAM_IS_STEPPED;
    }
    // The default is stored normalised, so it goes through the same conversion as the current
    // value.
    info->default_value = toPlain(index, p->getDefaultValue());
    // The name is cut to the host's field length before copying, and copyText then also bounds it
    // in bytes.
    copyText(p->getName(CLAP_NAME_SIZE - 1), info->name, CLAP_NAME_SIZE);
    return true;
}

bool ClapParameters::getValue(clap_id id, double* value) const
{
    auto* p = parameter(id);
    if (p == nullptr || value == nullptr)
        return false;
    *value = toPlain(id, p->getValue());
    return true;
}

bool ClapParameters::valueToText(clap_id id, double value, char* display, uint32_t size) const
{
    auto* p = parameter(id);
    if (p == nullptr || display == nullptr)
        return false;
    // JUCE formats from a normalised value, so the host's plain value is converted back first;
    // size is passed as the maximum text length.
    copyText(p->getText(toNormalised(id, value), static_cast<int>(size)), display, size);
    return true;
}

bool ClapParameters::textToValue(clap_id id, const char* display, double* value) const
{
    auto* p = parameter(id);
    if (p == nullptr || display == nullptr || value == nullptr)
        return false;
    *value = toPlain(id, p->getValueForText(juce::String::fromUTF8(display)));
    return true;
}

void ClapParameters::applyHostEvents(const clap_input_events_t* events)
{
    if (events == nullptr)
        return;
    // Events are read in list order, so for one parameter the last value in the list is the one
    // that stays. The size check keeps a short event from being read as a full parameter event.
    const uint32_t n = events->size(events);
    for (uint32_t i = 0; i < n; ++i)
    {
        const clap_event_header_t* header = events->get(events, i);
        if (header != nullptr && header->space_id == CLAP_CORE_EVENT_SPACE_ID
            && header->type == CLAP_EVENT_PARAM_VALUE && header->size >= sizeof(clap_event_param_value_t))
        {
            const auto* e = reinterpret_cast<const clap_event_param_value_t*>(header);
            applyHostValue(e->param_id, e->value);
        }
    }
}

void ClapParameters::applyHostValue(clap_id id, double plainValue)
{
    auto* p = parameter(id);
    // NaN or infinite values are ignored, leaving the parameter unchanged.
    if (p == nullptr || !std::isfinite(plainValue))
        return;
    const float normalised = toNormalised(id, plainValue);
    // The flag is thread_local, so only the notification fired on this thread is suppressed; an
    // editor change made on another thread at the same time is still queued.
    applyingHostValue = true;
    p->setValue(normalised);
    p->sendValueChangedMessageToListeners(normalised);
    applyingHostValue = false;
}

void ClapParameters::writeEditorChanges(const clap_output_events_t* events)
{
    int start1, size1, start2, size2;
    // Only the entries ready at this moment are read; anything queued during the drain waits for
    // the next call.
    fifo.prepareToRead(fifo.getNumReady(), start1, size1, start2, size2);

    auto write = [&](const Change& change)
    {
        // With no output list, the entries are still consumed and dropped, because finishedRead
        // runs regardless.
        if (events == nullptr)
            return;
        if (change.kind == ChangeKind::value)
        {
            clap_event_param_value_t e {};
            // Time 0 places the event at the start of the block, and flags are 0.
            e.header = { sizeof(e), 0, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_PARAM_VALUE, 0 };
            e.param_id = static_cast<clap_id>(change.index);
            // -1 is CLAP's wildcard for note, port, channel and key: the value applies to the
            // parameter as a whole.
            e.note_id = -1;
            e.port_index = -1;
            e.channel = -1;
            e.key = -1;
            e.value = change.plainValue;
            events->try_push(events, &e.header);
        }
        else
        {
            clap_event_param_gesture_t e {};
            const uint16_t type = change.kind == ChangeKind::gestureBegin ? CLAP_EVENT_PARAM_GESTURE_BEGIN
                                                                          : CLAP_EVENT_PARAM_GESTURE_END;
            e.header = { sizeof(e), 0, CLAP_CORE_EVENT_SPACE_ID, type, 0 };
            e.param_id = static_cast<clap_id>(change.index);
            events->try_push(events, &e.header);
        }
    };
    // Two ranges are needed because the fifo wraps. For example, start1 1020 with size1 4 and
    // start2 0 with size2 3 read seven changes in order.
    for (int i = 0; i < size1; ++i)
        write(changes[static_cast<size_t>(start1 + i)]);
    for (int i = 0; i < size2; ++i)
        write(changes[static_cast<size_t>(start2 + i)]);
    fifo.finishedRead(size1 + size2);
}

void ClapParameters::queue(Change change)
{
    {
        // AbstractFifo allows only one writer at a time, so the two writer threads are serialised
        // here, while the reader takes no lock.
        const juce::SpinLock::ScopedLockType lock(writerLock);
        int start1, size1, start2, size2;
        fifo.prepareToWrite(1, start1, size1, start2, size2);
        if (size1 == 0)
            return; // the host has not collected for a long time: drop rather than block
        changes[static_cast<size_t>(start1)] = change;
        fifo.finishedWrite(1);
    }
    // requestFlush is called after the lock is released, so the host callback never runs while the
    // spin lock is held.
    if (requestFlush)
        requestFlush();
}

void ClapParameters::audioProcessorParameterChanged(juce::AudioProcessor*, int index, float newValue)
{
    if (applyingHostValue)
        return;
    // The value is converted to plain at queue time, using the parameter's range as it is then.
    queue({ ChangeKind::value, index, toPlain(static_cast<clap_id>(index), newValue) });
}

void ClapParameters::audioProcessorParameterChangeGestureBegin(juce::AudioProcessor*, int index)
{
    queue({ ChangeKind::gestureBegin, index, 0.0 });
}

void ClapParameters::audioProcessorParameterChangeGestureEnd(juce::AudioProcessor*, int index)
{
    queue({ ChangeKind::gestureEnd, index, 0.0 });
}
} // namespace orvanelle::clap
