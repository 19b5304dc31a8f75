#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <clap/events.h>
#include <clap/ext/params.h>

#include <array>
#include <functional>

namespace orvanelle::clap
{
// The processor's parameters as CLAP sees them: id = index, plain values in each
// parameter's own range. Changes made in the editor (gestures and values) are queued here
// without locks on the reading side and handed to the host from process or flush.
class ClapParameters final : private juce::AudioProcessorListener
{
public:
    // requestFlush runs on the thread that queued a change (never the audio thread).
    ClapParameters(juce::AudioProcessor& processor, std::function<void()> requestFlush);
    ~ClapParameters() override;

    uint32_t count() const;
    bool getInfo(uint32_t index, clap_param_info_t* info) const;
    bool getValue(clap_id id, double* value) const;
    bool valueToText(clap_id id, double value, char* display, uint32_t size) const;
    bool textToValue(clap_id id, const char* display, double* value) const;

    // Applies the host's parameter events of a list (other events are left alone).
    void applyHostEvents(const clap_input_events_t* events);
    void applyHostValue(clap_id id, double plainValue);

    // Writes the editor's queued gestures and values as output events.
    void writeEditorChanges(const clap_output_events_t* events);

private:
    enum class ChangeKind : uint8_t { gestureBegin, value, gestureEnd };
    struct Change
    {
        ChangeKind kind = ChangeKind::value;
        int index = 0;
        double plainValue = 0.0;
    };

    juce::RangedAudioParameter* ranged(clap_id id) const;
    juce::AudioProcessorParameter* parameter(clap_id id) const;
    double toPlain(clap_id id, float normalised) const;
    float toNormalised(clap_id id, double plain) const;
    void queue(Change change);

    void audioProcessorParameterChanged(juce::AudioProcessor*, int index, float newValue) override;
    void audioProcessorParameterChangeGestureBegin(juce::AudioProcessor*, int index) override;
    void audioProcessorParameterChangeGestureEnd(juce::AudioProcessor*, int index) override;
    void audioProcessorChanged(juce::AudioProcessor*, const ChangeDetails&) override {}

    juce::AudioProcessor& processor;
    const juce::Array<juce::AudioProcessorParameter*>& parameters;
    std::function<void()> requestFlush;

    static constexpr int queueSize = 1024;
    juce::AbstractFifo fifo { queueSize };
    std::array<Change, queueSize> changes;
    juce::SpinLock writerLock; // writers are the message thread and the host's main thread
};
} // namespace orvanelle::clap
