/*
 * Checks a hosted instance against what the plug-in must expose: eighteen stereo output buses and
 * no input, twelve named parameters whose ranges are read back through their display texts, finite
 * rendering under MIDI and automation, and a saved state that restores another instance's
 * parameter texts. Parameters are always looked up by name through parameter(), so neither host
 * order nor parameters added by a format matter. Each check records into a CheckReport and carries
 * on past a failure where it can. Rendering and the round trip call prepare() first and
 * releaseResources() at the end.
 */
#include "tests/host/PluginChecks.h"

#include <array>
#include <cmath>
#include <iostream>

namespace orvanelle::testhost
{
namespace
{
// Main, sixteen channel buses and Effects, the names busName gives to the indices.
constexpr int busCount = 18;
// Must equal the size of expectedParameters; an index into that array is also the index passed to
// parameter().
constexpr int parameterCount = 12;
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;

// The parameters in host order. Ranges are read back through the texts the plug-in
// gives for the ends of the normalised range, as a host showing them would.
struct ExpectedParameter
{
    const char* name;
    float minimum;
    float maximum;
    float defaultValue;
    int steps; // 0 for a parameter that may be shown as continuous (VST3 shows integers so)
    // When set, the parameter is judged only by its choice texts, and its minimum, maximum and
    // default fields are ignored.
    const char* firstChoice = nullptr;
    const char* lastChoice = nullptr;
};

// checkRendering takes indices 0 (Gain) and 8 (Transposition) from here, so reordering the entries
// changes what it automates.
const std::array<ExpectedParameter, parameterCount> expectedParameters{{
    {"Gain", -50.0f, 50.0f, 0.0f, 0},
    {"Reverb level", 0.0f, 100.0f, 0.0f, 0},
    {"Reverb size", 0.0f, 100.0f, 0.0f, 0},
    {"Reverb width", 0.0f, 100.0f, 0.0f, 0},
    {"Reverb damping", 0.0f, 100.0f, 0.0f, 0},
    {"Chorus level", 0.0f, 100.0f, 0.0f, 0},
    {"Chorus depth", 0.0f, 100.0f, 0.0f, 0},
    {"Chorus frequency", 0.0f, 100.0f, 0.0f, 0},
    {"Transposition", -24.0f, 24.0f, 0.0f, 0},
    {"Reference pitch", 400.0f, 480.0f, 440.0f, 0},
    {"Temperament", 0.0f, 0.0f, 0.0f, 132, "Equal"},
    {"Temperament key", 0.0f, 0.0f, 0.0f, 12, "C", "B"},
}};

juce::String busName(int index)
{
    if (index == 0)
        return "Main";
    // With busCount 18, index 17 is Effects and indices 1 to 16 become Channel 1 to Channel 16.
    if (index == busCount - 1)
        return "Effects";
    return "Channel " + juce::String(index);
}

// Our parameters by name: LV2 hosts list them in an order of their own, and each format
// may add parameters of its own (bypass, MIDI controllers).
juce::AudioProcessorParameter* parameter(juce::AudioPluginInstance& plugin, int index)
{
    // A linear search on the name cut to 64 characters; the first parameter with that name is
    // returned.
    const juce::String name = expectedParameters[static_cast<size_t>(index)].name;
    for (auto* p : plugin.getParameters())
        if (p->getName(64) == name)
            return p;
    return nullptr;
}

bool hasAllParameters(juce::AudioPluginInstance& plugin)
{
    for (int i = 0; i < parameterCount; ++i)
        if (parameter(plugin, i) == nullptr)
            return false;
    return true;
}

float textValue(juce::AudioProcessorParameter& p, float normalised)
{
    // getFloatValue reads the leading number and ignores any unit text after it; a text with no
    // number reads as 0.
    return p.getText(normalised, 64).getFloatValue();
}

// Returns false at the first NaN or infinity. Otherwise it raises peak to the largest absolute
// sample, keeping what peak held on entry, so the peak builds up across calls.
bool isSilentOrFinite(const juce::AudioBuffer<float>& buffer, float& peak)
{
    for (int c = 0; c < buffer.getNumChannels(); ++c)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
        {
            const float v = buffer.getSample(c, i);
            if (!std::isfinite(v))
                return false;
            peak = std::max(peak, std::abs(v));
        }
    return true;
}

void prepare(juce::AudioPluginInstance& plugin)
{
    // Enabling every bus before preparing makes getTotalNumOutputChannels, which sizes the render
    // buffers, count all the buses.
    plugin.enableAllBuses();
    plugin.setRateAndBufferSizeDetails(sampleRate, blockSize);
    plugin.prepareToPlay(sampleRate, blockSize);
}

void renderSilentBlock(juce::AudioPluginInstance& plugin)
{
    // At least two channels, so a plug-in reporting fewer outputs still gets a stereo buffer.
    juce::AudioBuffer<float> buffer(std::max(2, plugin.getTotalNumOutputChannels()), blockSize);
    juce::MidiBuffer midi;
    plugin.processBlock(buffer, midi);
}

// Stereo output buses only, with no input buses, for checkBusesLayoutSupported.
juce::AudioProcessor::BusesLayout allStereo(int outputBuses)
{
    juce::AudioProcessor::BusesLayout layout;
    for (int i = 0; i < outputBuses; ++i)
        layout.outputBuses.add(juce::AudioChannelSet::stereo());
    return layout;
}
} // namespace

// Prints the plug-in, each bus with its current layout and enabled flag, and each parameter with
// its texts at normalised 0, 1 and its default; it checks nothing.
void describePlugin(juce::AudioPluginInstance& plugin)
{
    const auto description = plugin.getPluginDescription();
    std::cout << description.name << " (" << description.pluginFormatName << ", " << description.version << ", "
              << description.manufacturerName << ", " << description.category << ")\n";
    for (bool input : {true, false})
        for (int i = 0; i < plugin.getBusCount(input); ++i)
        {
            const auto* bus = plugin.getBus(input, i);
            std::cout << (input ? "input bus " : "output bus ") << i << ": " << bus->getName() << ", "
                      << bus->getCurrentLayout().getDescription() << (bus->isEnabled() ? "" : " (disabled)") << "\n";
        }
    const auto& parameters = plugin.getParameters();
    for (int i = 0; i < parameters.size(); ++i)
    {
        auto* p = parameters[i];
        std::cout << "parameter " << i << ": " << p->getName(64) << " [" << p->getLabel() << "] "
                  << p->getText(0.0f, 64) << " .. " << p->getText(1.0f, 64) << ", default "
                  << p->getText(p->getDefaultValue(), 64) << ", steps " << p->getNumSteps()
                  << (p->isAutomatable() ? "" : ", not automatable") << "\n";
    }
    std::cout << std::flush;
}

void checkBuses(juce::AudioPluginInstance& plugin, CheckReport& report)
{
    report.expect(plugin.getBusCount(true) == 0, "no input bus, found " + juce::String(plugin.getBusCount(true)));
    // Bus details are read only once the count is right, because getBus(false, i) for an index
    // beyond the real count gives null.
    if (!report.expect(plugin.getBusCount(false) == busCount,
                       "18 output buses, found " + juce::String(plugin.getBusCount(false))))
        return;
    for (int i = 0; i < busCount; ++i)
    {
        const auto* bus = plugin.getBus(false, i);
        report.expect(bus->getName() == busName(i), "bus " + juce::String(i) + " named " + busName(i) + ", found "
                                                       + bus->getName());
        report.expect(bus->getDefaultLayout() == juce::AudioChannelSet::stereo(),
                      "bus " + bus->getName() + " is stereo by default");
    }
    // Only the main bus must be enabled before enableAllBuses below; the others may start
    // disabled.
    report.expect(plugin.getBus(false, 0)->isEnabled(), "the main bus is enabled from the start");

    auto layout = allStereo(busCount);
    report.expect(plugin.checkBusesLayoutSupported(layout), "all 18 buses in stereo are accepted");
    // Only bus 0 becomes mono, so this tests that the main bus is refused even when every other
    // bus is stereo.
    layout.outputBuses.getReference(0) = juce::AudioChannelSet::mono();
    report.expect(!plugin.checkBusesLayoutSupported(layout), "a mono main bus is refused");

    report.expect(plugin.enableAllBuses(), "all buses can be enabled");
    for (int i = 0; i < busCount; ++i)
        report.expect(plugin.getChannelCountOfBus(false, i) == 2,
                      "bus " + juce::String(i) + " has 2 channels once enabled");
    // Two channels on each of 18 buses gives 36.
    report.expect(plugin.getTotalNumOutputChannels() == 2 * busCount,
                  "36 output channels, found " + juce::String(plugin.getTotalNumOutputChannels()));
}

void checkParameters(juce::AudioPluginInstance& plugin, CheckReport& report)
{
    const auto& parameters = plugin.getParameters();
    for (int i = 0; i < parameterCount; ++i)
        report.expect(parameter(plugin, i) != nullptr, juce::String("a parameter named ") + expectedParameters[size_t(i)].name);
    // Stops when any expected name is missing, because the loop below dereferences parameter()
    // without a null check.
    if (!hasAllParameters(plugin))
        return;
    // VST3 keeps the plug-in's own order, with the format's parameters after ours.
    if (plugin.getPluginDescription().pluginFormatName == "VST3")
        for (int i = 0; i < parameterCount; ++i)
            report.expect(parameters[i] == parameter(plugin, i),
                          juce::String(expectedParameters[size_t(i)].name) + " is VST3 parameter " + juce::String(i));
    for (auto* p : parameters)
        if (!p->getName(64).startsWith("MIDI CC "))
            report.note("parameter: " + p->getName(64));

    for (int i = 0; i < parameterCount; ++i)
    {
        const auto& expected = expectedParameters[static_cast<size_t>(i)];
        auto& p = *parameter(plugin, i);
        const juce::String name = expected.name;
        report.expect(p.isAutomatable(), name + " is automatable");
        // A steps value of 0 skips this check, so those parameters are judged only by their texts.
        if (expected.steps != 0)
            report.expect(p.getNumSteps() == expected.steps,
                          name + " has " + juce::String(expected.steps) + " steps, found " + juce::String(p.getNumSteps()));

        // Temperament has no last choice, so only its first text and its default are checked.
        if (expected.firstChoice != nullptr)
        {
            report.expect(p.getText(0.0f, 64) == expected.firstChoice,
                          name + " starts at " + expected.firstChoice + ", found " + p.getText(0.0f, 64));
            report.expect(p.getText(p.getDefaultValue(), 64) == expected.firstChoice,
                          name + " defaults to " + expected.firstChoice);
            if (expected.lastChoice != nullptr)
                report.expect(p.getText(1.0f, 64) == expected.lastChoice,
                              name + " ends at " + expected.lastChoice + ", found " + p.getText(1.0f, 64));
            continue;
        }
        // Exact float equality on the parsed text, so the text at each end must print the bound
        // itself, for example -50 for Gain.
        report.expect(textValue(p, 0.0f) == expected.minimum,
                      name + " minimum " + juce::String(expected.minimum) + ", found " + p.getText(0.0f, 64));
        report.expect(textValue(p, 1.0f) == expected.maximum,
                      name + " maximum " + juce::String(expected.maximum) + ", found " + p.getText(1.0f, 64));
        // The default gets 0.001 of slack, so Reference pitch passes if its default text reads 440
        // within that.
        report.expect(std::abs(textValue(p, p.getDefaultValue()) - expected.defaultValue) < 1e-3f,
                      name + " default " + juce::String(expected.defaultValue) + ", found "
                          + p.getText(p.getDefaultValue(), 64));
    }
}

void checkRendering(juce::AudioPluginInstance& plugin, CheckReport& report)
{
    prepare(plugin);
    juce::AudioBuffer<float> buffer(std::max(2, plugin.getTotalNumOutputChannels()), blockSize);
    juce::MidiBuffer midi;
    auto* gain = parameter(plugin, 0);
    auto* transpose = parameter(plugin, 8);
    float peak = 0.0f;
    bool finite = true;

    // Notes on several channels, a controller and a pitch bend, with the gain ramped and
    // the transposition moved between blocks, in full and in short blocks.
    for (int block = 0; block < 40; ++block)
    {
        // Every fifth block (4, 9, 14 and so on) has only 100 frames. Block 1 is full size, so all
        // its event offsets, the largest being 99, fit.
        const int frames = block % 5 == 4 ? 100 : blockSize;
        // Arguments are keepExistingContent false, clearExtraSpace false and avoidReallocating
        // true: the buffer shrinks to 100 and grows back to 512 without reallocating.
        buffer.setSize(buffer.getNumChannels(), frames, false, false, true);
        buffer.clear();
        midi.clear();
        if (block == 1)
        {
            // Notes on channels 1, 2 and 10. Block 20 ends channel 10 with an all-notes-off
            // instead of a note-off, and the pitch wheel value 12000 lies above the centre, 8192.
            midi.addEvent(juce::MidiMessage::noteOn(1, 60, juce::uint8(100)), 0);
            midi.addEvent(juce::MidiMessage::noteOn(2, 64, juce::uint8(90)), 17);
            midi.addEvent(juce::MidiMessage::noteOn(10, 36, juce::uint8(120)), 99);
            midi.addEvent(juce::MidiMessage::controllerEvent(1, 7, 90), 50);
            midi.addEvent(juce::MidiMessage::pitchWheel(2, 12000), 60);
        }
        if (block == 20)
        {
            midi.addEvent(juce::MidiMessage::noteOff(1, 60), 10);
            midi.addEvent(juce::MidiMessage::noteOff(2, 64), 10);
            midi.addEvent(juce::MidiMessage::allNotesOff(10), 20);
        }
        if (gain != nullptr)
            gain->setValueNotifyingHost(0.5f + 0.01f * static_cast<float>(block));
        // Transposition jumps to the top of its range at block 10 and stays there, so it must read
        // 24 at the end.
        if (transpose != nullptr && block == 10)
            transpose->setValueNotifyingHost(1.0f);
        plugin.processBlock(buffer, midi);
        // Once a block holds a non-finite sample, the && skips scanning later blocks, so peak
        // stops growing.
        finite = finite && isSilentOrFinite(buffer, peak);
    }
    report.expect(finite, "rendered samples are finite");
    report.note("rendered 40 blocks on " + juce::String(buffer.getNumChannels()) + " channels, peak "
                + juce::String(peak));

    if (gain != nullptr)
        report.expect(std::abs(textValue(*gain, gain->getValue()) - 39.0f) < 0.051f,
                      "automated gain reads 39 dB, found " + gain->getText(gain->getValue(), 64));
    if (transpose != nullptr)
        report.expect(textValue(*transpose, transpose->getValue()) == 24.0f,
                      "automated transposition reads 24, found " + transpose->getText(transpose->getValue(), 64));
    plugin.releaseResources();
}

void checkStateRoundTrip(juce::AudioPluginInstance& plugin, juce::AudioPluginInstance& other, CheckReport& report)
{
    // Nothing is reported here when a parameter is missing; checkParameters reports the missing
    // names.
    if (!hasAllParameters(plugin) || !hasAllParameters(other))
        return;

    // Values away from the defaults on every parameter. A block passes after each step,
    // as in a running host: some formats hand parameter values over in the audio call.
    prepare(plugin);
    prepare(other);
    for (int i = 0; i < parameterCount; ++i)
        parameter(plugin, i)->setValueNotifyingHost(i % 2 == 0 ? 1.0f : 0.25f);
    renderSilentBlock(plugin);

    juce::MemoryBlock state;
    plugin.getStateInformation(state);
    if (report.expect(state.getSize() > 0, "the plug-in saves a state"))
    {
        auto texts = [](juce::AudioPluginInstance& instance, int i)
        {
            auto* p = parameter(instance, i);
            return p->getText(p->getValue(), 64);
        };
        int differing = 0;
        for (int i = 0; i < parameterCount; ++i)
            differing += texts(plugin, i) != texts(other, i) ? 1 : 0;
        // other is fresh, so all twelve texts must differ before the restore; a restore that did
        // nothing would otherwise still pass.
        report.expect(differing == parameterCount, "the second instance starts from other values");

        other.setStateInformation(state.getData(), static_cast<int>(state.getSize()));
        // The message loop runs before and after a block, so values handed over on the message
        // thread or in the audio call reach the parameters before their texts are read.
        juce::MessageManager::getInstance()->runDispatchLoopUntil(100);
        renderSilentBlock(other);
        juce::MessageManager::getInstance()->runDispatchLoopUntil(100);
        // Texts are compared rather than normalised values, as a host showing them would see them.
        for (int i = 0; i < parameterCount; ++i)
            report.expect(texts(plugin, i) == texts(other, i), "restored " + parameter(other, i)->getName(64) + " reads "
                                                                   + texts(plugin, i) + ", found " + texts(other, i));
    }
    plugin.releaseResources();
    other.releaseResources();
}
} // namespace orvanelle::testhost
