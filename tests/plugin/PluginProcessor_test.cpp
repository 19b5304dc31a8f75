/*
 * Drives a PluginProcessor the way a host would, then reads back the engine, the synth and the
 * processor's atomic meters. The host-side calls cover bus layouts, prepareToPlay, processBlock
 * with MIDI, parameter changes, and saving and restoring state. Each test gets a ProcessorTest
 * fixture whose settings home is scoped and named after the current test. Parameters are changed
 * by storing plain values into the raw parameter atomics, which the next processBlock picks up.
 * Audio tests load the TimGM6mb soundfont and judge the output by peak magnitudes over sample
 * ranges.
 */
#include "plugin/PluginProcessor.h"

#include "plugin/Temperaments.h"
#include "synth/Synth.h"
#include "synth/SynthChannels.h"
#include "tests/support/LoadedSoundfont.h"
#include "tests/support/ScopedSettingsHome.h"
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using Layout = juce::AudioProcessor::BusesLayout;

// Members are built in declaration order, so the settings home is in place before the processor is
// constructed.
class ProcessorTest : public ::testing::Test
{
protected:
    ScopedSettingsHome home{::testing::UnitTest::GetInstance()->current_test_info()->name()};
    PluginProcessor processor;

    void setParameter(PluginProcessor::Parameter p, float plainValue)
    {
        // Stores the plain value, not a normalised 0 to 1 one, and does not notify the host.
        processor.parameterState.getRawParameterValue(PluginProcessor::parameterIds[p])->store(plainValue);
    }

    void enableBuses(bool allOfThem)
    {
        // Bus 0, the stereo main, is left alone; every other output bus becomes stereo or disabled
        // together.
        Layout layout = processor.getBusesLayout();
        for (int b = 1; b < layout.outputBuses.size(); ++b)
            layout.outputBuses.getReference(b) = allOfThem ? juce::AudioChannelSet::stereo()
                                                           : juce::AudioChannelSet::disabled();
        ASSERT_TRUE(processor.setBusesLayout(layout));
    }

    void installTimGm()
    {
        // An ASSERT in a void helper returns only from the helper, so the calling test carries on
        // after a failed load.
        auto soundfont = loadSf2File(testpaths::timGm6mb());
        ASSERT_TRUE(soundfont);
        ASSERT_TRUE(processor.engine.installSoundfont(soundfont));
    }

    juce::AudioBuffer<float> process(juce::MidiBuffer midi, int samples = 512)
    {
        // The buffer gets exactly the processor's current total output channels, so enabling buses
        // widens it.
        juce::AudioBuffer<float> buffer(processor.getTotalNumOutputChannels(), samples);
        buffer.clear();
        processor.processBlock(buffer, midi);
        return buffer;
    }
};

float peak(const juce::AudioBuffer<float>& buffer, int channel, int start, int end)
{
    // Peak absolute sample of one channel over [start, end).
    return buffer.getMagnitude(channel, start, end - start);
}

juce::MidiBuffer notes(std::initializer_list<std::pair<juce::MidiMessage, int>> events)
{
    juce::MidiBuffer midi;
    for (const auto& [message, at] : events)
        midi.addEvent(message, at);
    return midi;
}

Layout stereoMainWith(int busIndex, juce::AudioChannelSet set)
{
    Layout layout;
    layout.outputBuses.add(juce::AudioChannelSet::stereo());
    // Builds busCount output buses: a stereo main, then every other bus disabled except busIndex.
    // A busIndex of -1 leaves all of them disabled.
    for (int b = 1; b < PluginProcessor::busCount; ++b)
        layout.outputBuses.add(b == busIndex ? set : juce::AudioChannelSet::disabled());
    return layout;
}
} // namespace

TEST_F(ProcessorTest, DeclaresTheMainChannelAndEffectsBusesWithOnlyMainOn)
{
    // Bus 0 is the main, 1 to 16 are one per MIDI channel and 17 is effects, with no input buses.
    ASSERT_EQ(processor.getBusCount(false), PluginProcessor::busCount);
    EXPECT_EQ(processor.getBusCount(true), 0);
    EXPECT_EQ(processor.getBus(false, 0)->getName(), "Main");
    EXPECT_EQ(processor.getBus(false, 1)->getName(), "Channel 1");
    EXPECT_EQ(processor.getBus(false, 16)->getName(), "Channel 16");
    EXPECT_EQ(processor.getBus(false, 17)->getName(), "Effects");
    EXPECT_EQ(processor.getTotalNumOutputChannels(), 2);
    for (int b = 1; b < PluginProcessor::busCount; ++b)
        EXPECT_FALSE(processor.getBus(false, b)->isEnabledByDefault()) << b;
}

TEST_F(ProcessorTest, BusLayoutsAcceptedAndRefused)
{
    const auto stereo = juce::AudioChannelSet::stereo();
    const auto mono = juce::AudioChannelSet::mono();
    Layout allStereoButEffects = stereoMainWith(-1, {});
    for (int b = 1; b <= 16; ++b)
        allStereoButEffects.outputBuses.getReference(b) = stereo;
    Layout monoMain = stereoMainWith(-1, {});
    monoMain.outputBuses.getReference(0) = mono;
    Layout withStereoInput = stereoMainWith(-1, {});
    withStereoInput.inputBuses.add(stereo);
    Layout withDisabledInput = stereoMainWith(-1, {});
    withDisabledInput.inputBuses.add(juce::AudioChannelSet::disabled());

    const struct
    {
        const char* name;
        Layout layout;
        bool accepted;
    } cases[] = {
        {"main only", stereoMainWith(-1, {}), true},
        {"no output bus", Layout{}, false},
        {"mono main", monoMain, false},
        {"channel buses stereo, effects off", allStereoButEffects, true},
        {"effects stereo", stereoMainWith(17, stereo), true},
        {"channel bus 3 mono", stereoMainWith(3, mono), false},
        {"effects in 5.1", stereoMainWith(17, juce::AudioChannelSet::create5point1()), false},
        {"stereo input", withStereoInput, false},
        {"disabled input", withDisabledInput, true},
    };
    // The rules these cases pin down: a stereo main is required. Every other output bus may only
    // be disabled or stereo. An input bus is accepted only when disabled.
    for (const auto& c : cases)
        EXPECT_EQ(processor.isBusesLayoutSupported(c.layout), c.accepted) << c.name;
}

TEST_F(ProcessorTest, PrepareRoundsTheRateAndKeepsBlocksOfAtLeast64)
{
    const struct
    {
        double rate;
        int block;
        int roundedRate;
        int preparedBlock;
    } cases[] = {{0.3, 32, 48000, 64}, {44099.6, 512, 44100, 512}, {96000.0, 64, 96000, 64}, {22050.4, 2048, 22050, 2048}};
    // Rates round to the nearest integer, and 0.3, which rounds to 0, becomes 48000. A block below
    // 64 is raised to 64 (32 gives 64); larger blocks are kept.
    for (const auto& c : cases)
    {
        processor.prepareToPlay(c.rate, c.block);
        EXPECT_EQ(processor.engine.getRoundedSampleRate(), c.roundedRate) << c.rate;
        EXPECT_EQ(processor.engine.getSynth().sampleRate(), c.roundedRate) << c.rate;
        EXPECT_EQ(processor.getPreparedBlockSize(), c.preparedBlock) << c.rate;
    }
}

TEST_F(ProcessorTest, PolyphonyIsOnlyStoredBeforePrepareAndAnUnchangedValueSendsNothing)
{
    const int before = processor.engine.getSynth().polyphony();
    // Before prepareToPlay the value is only stored on the processor; the synth keeps its own
    // until prepare applies it.
    processor.setPolyphony(256);
    processor.dispatchPendingMessages();
    EXPECT_EQ(processor.getPolyphony(), 256);
    EXPECT_EQ(processor.engine.getSynth().polyphony(), before);

    processor.prepareToPlay(44100.0, 512);
    EXPECT_EQ(processor.engine.getSynth().polyphony(), 256);
    // After preparing, a new value reaches the synth at once.
    processor.setPolyphony(128);
    EXPECT_EQ(processor.engine.getSynth().polyphony(), 128);

    struct Counter : juce::ChangeListener
    {
        int calls = 0;
        void changeListenerCallback(juce::ChangeBroadcaster*) override { ++calls; }
    } counter;
    // Flushes change messages queued by the earlier calls, so the listener counts only what
    // follows.
    processor.dispatchPendingMessages();
    processor.addChangeListener(&counter);
    // Setting the current value broadcasts nothing; a different value broadcasts exactly one
    // change.
    processor.setPolyphony(128);
    processor.dispatchPendingMessages();
    EXPECT_EQ(counter.calls, 0);
    processor.setPolyphony(64);
    processor.dispatchPendingMessages();
    EXPECT_EQ(counter.calls, 1);
    processor.removeChangeListener(&counter);
}

TEST_F(ProcessorTest, TheTwelveParametersWithTheirIdsRangesAndDefaults)
{
    const auto& params = processor.getParameters();
    // Only the first ten are ranged parameters checked by the table; the last two are choices
    // checked below.
    ASSERT_EQ(params.size(), PluginProcessor::parameterCount);
    const struct
    {
        float low, high, defaultValue;
    } ranges[] = {{-50, 50, 0}, {0, 100, 0}, {0, 100, 0}, {0, 100, 0}, {0, 100, 0}, {0, 100, 0},
                  {0, 100, 0},  {0, 100, 0}, {-24, 24, 0}, {400, 480, 440}};
    for (int i = 0; i < PluginProcessor::parameterCount; ++i)
    {
        auto* p = dynamic_cast<juce::RangedAudioParameter*>(params[i]);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->getParameterID(), PluginProcessor::parameterIds[static_cast<size_t>(i)]);
        if (i < 10)
        {
            EXPECT_FLOAT_EQ(p->getNormalisableRange().start, ranges[i].low) << i;
            EXPECT_FLOAT_EQ(p->getNormalisableRange().end, ranges[i].high) << i;
            // Converting the normalised default back gives the plain default, for example 440 for
            // the last row's 400 to 480 range.
            EXPECT_FLOAT_EQ(p->convertFrom0to1(p->getDefaultValue()), ranges[i].defaultValue) << i;
        }
    }
    auto* temperament = dynamic_cast<juce::AudioParameterChoice*>(params[PluginProcessor::temperament]);
    ASSERT_NE(temperament, nullptr);
    EXPECT_EQ(static_cast<size_t>(temperament->choices.size()), getTemperaments().size());
    // The first temperament choice is named Equal; the key choice lists 12 names ending in B.
    EXPECT_EQ(temperament->getCurrentChoiceName(), "Equal");
    auto* key = dynamic_cast<juce::AudioParameterChoice*>(params[PluginProcessor::temperamentKey]);
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(key->choices.size(), 12);
    EXPECT_EQ(key->choices[11], "B");
    // Program 0 has an empty name.
    EXPECT_EQ(processor.getProgramName(0), "");
}

TEST_F(ProcessorTest, ParametersAreSentOnlyWhenAValueChangedAndThenAllTwelve)
{
    processor.prepareToPlay(44100.0, 512);
    setParameter(PluginProcessor::transpose, 5.0f);
    process({});
    SynthChannels& channels = processor.engine.getSynthChannels();
    // transposition is a plain field on SynthChannels, so the test can plant a marker and see
    // whether a block sent values.
    EXPECT_EQ(channels.transposition, 5);

    channels.transposition = 99; // a marker that only a resend overwrites
    process({});
    EXPECT_EQ(channels.transposition, 99) << "no value changed, nothing was sent";

    // A change to any one parameter makes the next block send every value, overwriting the marker
    // with the stored transpose of 5.
    setParameter(PluginProcessor::gain, 0.1f);
    process({});
    EXPECT_EQ(channels.transposition, 5) << "one change re-sends every value";

    channels.transposition = 99;
    processor.prepareToPlay(44100.0, 512);
    process({});
    EXPECT_EQ(channels.transposition, 5) << "prepareToPlay makes the next block re-send";
}

TEST_F(ProcessorTest, TuningAndTemperamentValuesAreRoundedAndClamped)
{
    processor.prepareToPlay(44100.0, 512);
    const auto& context = processor.engine.getSynth().synthContext();
    const struct
    {
        float pitch;
        int tuning;
    } pitches[] = {{440.0f, 4400}, {440.05f, 4400}, {440.15f, 4402}, {400.0f, 4000}};
    // Each pitch is set, one block sent and the context's tuning read back. 440 gives 4400 and 400
    // gives 4000, while 440.05 and 440.15 pin where the rounding falls.
    for (const auto& c : pitches)
    {
        setParameter(PluginProcessor::tuning, c.pitch);
        process({});
        EXPECT_EQ(context.getTuning(), c.tuning) << c.pitch;
    }

    // Sets a temperament row and key, sends them with one block, and returns the twelve per-note
    // offsets the synth context then holds.
    const auto offsetsFor = [&](float row, float key) {
        setParameter(PluginProcessor::temperament, row);
        setParameter(PluginProcessor::temperamentKey, key);
        process({});
        std::array<float, 12> offsets;
        for (int k = 0; k < 12; ++k)
            offsets[static_cast<size_t>(k)] = context.getTemperamentOffset(k);
        return offsets;
    };
    const float lastRow = static_cast<float>(getTemperaments().size() - 1);
    const auto last = offsetsFor(lastRow, 11.0f);
    EXPECT_NE(last, offsetsFor(0.0f, 0.0f)) << "the last row is no equal temperament";
    // Out-of-range choices clamp: row 200 with key 12 acts as the last row and key 11, and -3 with
    // -1 acts as row 0 and key 0.
    EXPECT_EQ(offsetsFor(200.0f, 12.0f), last);
    EXPECT_EQ(offsetsFor(-3.0f, -1.0f), offsetsFor(0.0f, 0.0f));
}

TEST_F(ProcessorTest, NotesSoundFromTheirOffsetAndNoteOnsAreCountedPerChannel)
{
    processor.prepareToPlay(44100.0, 512);
    installTimGm();
    processor.engine.setMode(ProgramMode::sixteenChannels); // channels follow their program changes
    // MidiMessage channels are 1-based, so channel 1 maps to counter 0 and channel 16 to counter
    // 15. The velocity-0 message on channel 3 is a note-off and is not counted.
    auto buffer = process(notes({{juce::MidiMessage::noteOn(1, 60, (juce::uint8) 100), 300},
                                 {juce::MidiMessage::noteOn(3, 64, (juce::uint8) 100), 300},
                                 {juce::MidiMessage::noteOn(3, 67, (juce::uint8) 0), 300},
                                 {juce::MidiMessage::noteOn(16, 40, (juce::uint8) 90), 0}}));
    // Channel 16 plays from the start, channels 1 and 3 join at 300.
    EXPECT_GT(peak(buffer, 0, 0, 300), 0.0f);
    const float earlyPeak = peak(buffer, 0, 0, 300);
    // A louder second part shows the later notes start at offset 300 rather than at the block
    // start.
    EXPECT_GT(peak(buffer, 0, 300, 512), earlyPeak);
    EXPECT_EQ(processor.noteOnCounters[0].load(), 1);
    EXPECT_EQ(processor.noteOnCounters[1].load(), 0);
    EXPECT_EQ(processor.noteOnCounters[2].load(), 1) << "velocity 0 is a note-off";
    EXPECT_EQ(processor.noteOnCounters[15].load(), 1);
    EXPECT_GT(processor.activeVoices.load(), 0);
    // Channel presets are reported as keys: index 9 reads 16384, which is bank 128 preset 0.
    EXPECT_EQ(processor.channelPresets[0].load(), 0);
    EXPECT_EQ(processor.channelPresets[9].load(), 16384);
}

TEST_F(ProcessorTest, AnEventBeyondTheBlockIsHandledAfterTheWholeBlockIsRendered)
{
    processor.prepareToPlay(44100.0, 512);
    installTimGm();
    // Offset 600 lies past the 512-sample block. The note is counted in this call but heard only
    // from the next block.
    auto buffer = process(notes({{juce::MidiMessage::noteOn(1, 60, (juce::uint8) 100), 600}}));
    EXPECT_EQ(peak(buffer, 0, 0, 512), 0.0f);
    EXPECT_EQ(processor.noteOnCounters[0].load(), 1);
    buffer = process({});
    EXPECT_GT(peak(buffer, 0, 0, 512), 0.0f);
}

TEST_F(ProcessorTest, ChannelAndEffectsOutputsAreFedOnlyWhenSeparateOutputsAreChosen)
{
    enableBuses(true);
    processor.prepareToPlay(44100.0, 512);
    installTimGm();
    setParameter(PluginProcessor::reverbLevel, 100.0f);
    // Notes start in the first block; only the last of eight blocks is returned and checked.
    const auto playBlocks = [&] {
        juce::AudioBuffer<float> buffer;
        for (int i = 0; i < 8; ++i)
            buffer = process(i == 0 ? notes({{juce::MidiMessage::noteOn(1, 60, (juce::uint8) 120), 0},
                                             {juce::MidiMessage::noteOn(3, 67, (juce::uint8) 120), 0}})
                                    : juce::MidiBuffer());
        return buffer;
    };
    // Buffer channels: main 0-1, "Channel n" at 2n and 2n + 1, effects 34-35.
    auto shared = playBlocks();
    EXPECT_GT(peak(shared, 0, 0, 512), 0.001f);
    // With multipleOutputs off, every extra bus stays silent even though it is enabled.
    for (int ch = 2; ch < 36; ++ch)
        EXPECT_EQ(peak(shared, ch, 0, 512), 0.0f) << ch;

    // Panic and one block stop the earlier notes before the second run.
    processor.engine.panic();
    process({});
    processor.multipleOutputs = true;
    auto separate = playBlocks();
    EXPECT_GT(peak(separate, 2, 0, 512), 0.001f) << "channel 1";
    EXPECT_GT(peak(separate, 6, 0, 512), 0.001f) << "channel 3";
    EXPECT_EQ(peak(separate, 4, 0, 512), 0.0f) << "channel 2 plays nothing";
    EXPECT_GT(peak(separate, 34, 0, 512), 0.0f) << "reverb on the effects pair";
    // With separate outputs most of the sound leaves the main pair: its peak is below a quarter of
    // channel 1's.
    EXPECT_LT(peak(separate, 0, 0, 512), 0.25f * peak(separate, 2, 0, 512));
}

TEST_F(ProcessorTest, DisabledBusesGetNothingEvenWithSeparateOutputs)
{
    enableBuses(false);
    processor.multipleOutputs = true;
    processor.prepareToPlay(44100.0, 512);
    installTimGm();
    juce::AudioBuffer<float> buffer;
    for (int i = 0; i < 4; ++i)
        buffer = process(i == 0 ? notes({{juce::MidiMessage::noteOn(1, 60, (juce::uint8) 120), 0}}) : juce::MidiBuffer());
    // With every extra bus disabled the buffer holds only the main pair, and the mix goes there
    // despite multipleOutputs.
    EXPECT_EQ(buffer.getNumChannels(), 2);
    EXPECT_GT(peak(buffer, 0, 0, 512), 0.001f) << "with no channel bus the mix stays on the main pair";
}

TEST_F(ProcessorTest, ABufferWithoutAStereoMainIsSilencedAndLeavesTheQueue)
{
    processor.prepareToPlay(44100.0, 512);
    processor.engine.panic();
    juce::AudioBuffer<float> mono(1, 256);
    mono.clear();
    mono.setSample(0, 10, 0.5f);
    juce::MidiBuffer midi = notes({{juce::MidiMessage::noteOn(1, 60, (juce::uint8) 100), 0}});
    // A one-channel buffer has no stereo main, so the block is zeroed and returns early. The
    // queued panic stays queued, the MIDI stays in the buffer and no note is counted.
    processor.processBlock(mono, midi);
    EXPECT_EQ(mono.getMagnitude(0, 0, 256), 0.0f);
    EXPECT_EQ(processor.engine.queuedCommandCount(), 1u);
    EXPECT_FALSE(midi.isEmpty());
    EXPECT_EQ(processor.noteOnCounters[0].load(), 0);
}

TEST_F(ProcessorTest, AnEmptyBlockLeavesTheCpuLoadAsItWas)
{
    processor.prepareToPlay(44100.0, 512);
    process({});
    const float load = processor.cpuLoad.load();
    EXPECT_GT(load, 0.0f);
    // A zero-length block leaves cpuLoad at the value from the previous block.
    process({}, 0);
    EXPECT_EQ(processor.cpuLoad.load(), load);
}

TEST_F(ProcessorTest, StateRoundTripsParametersOutputsAndPresetChoices)
{
    const auto setFromHost = [&](PluginProcessor::Parameter p, float plainValue) {
        auto* parameter = processor.parameterState.getParameter(PluginProcessor::parameterIds[p]);
        // Goes through the normalised 0 to 1 value and notifies the host, unlike setParameter.
        parameter->setValueNotifyingHost(parameter->convertTo0to1(plainValue));
    };
    setFromHost(PluginProcessor::gain, -6.5f);
    setFromHost(PluginProcessor::temperament, 3.0f);
    processor.setPolyphony(300);
    processor.multipleOutputs = true;
    processor.engine.setMode(ProgramMode::sixteenChannels);
    processor.engine.setProgram(16384);
    processor.engine.setChannelProgram(4, 129);
    juce::MemoryBlock state;
    // The saved state carries parameters, polyphony, multipleOutputs, the engine mode, its program
    // and the per-channel programs.
    processor.getStateInformation(state);

    PluginProcessor restored;
    restored.setStateInformation(state.getData(), static_cast<int>(state.getSize()));
    EXPECT_FLOAT_EQ(restored.parameterState.getRawParameterValue("gain")->load(), -6.5f);
    EXPECT_FLOAT_EQ(restored.parameterState.getRawParameterValue("temperament")->load(), 3.0f);
    EXPECT_EQ(restored.getPolyphony(), 300);
    EXPECT_TRUE(restored.multipleOutputs.load());
    EXPECT_EQ(restored.engine.getMode(), ProgramMode::sixteenChannels);
    EXPECT_EQ(restored.engine.getProgram(), 16384);
    EXPECT_EQ(restored.engine.getChannelProgram(4), 129);
    // Channels never given a program restore as -1.
    EXPECT_EQ(restored.engine.getChannelProgram(5), -1);

    // Another plug-in's state changes nothing.
    juce::MemoryBlock foreign;
    {
        juce::MemoryOutputStream stream(foreign, false);
        juce::ValueTree("SomethingElse").writeToStream(stream);
    }
    // A tree with another root type is ignored entirely.
    restored.setStateInformation(foreign.getData(), static_cast<int>(foreign.getSize()));
    EXPECT_EQ(restored.getPolyphony(), 300);
}

TEST_F(ProcessorTest, StateReadsShortChannelListsAndUnknownModes)
{
    // Builds a state by hand with an out-of-range mode and a channel list that has a gap and only
    // three entries.
    juce::ValueTree root("OrvanellePlugin");
    root.setProperty("mode", 7, nullptr);
    root.setProperty("channelPrograms", "5,,7", nullptr);
    juce::MemoryBlock state;
    {
        juce::MemoryOutputStream stream(state, false);
        root.writeToStream(stream);
    }
    processor.setStateInformation(state.getData(), static_cast<int>(state.getSize()));
    // Mode 7 is unknown and reads as onePreset.
    EXPECT_EQ(processor.engine.getMode(), ProgramMode::onePreset);
    // The empty field reads as 0 and channels past the list stay -1. With no polyphony stored, the
    // default is kept.
    const int expected[] = {5, 0, 7, -1};
    for (int c = 0; c < 4; ++c)
        EXPECT_EQ(processor.engine.getChannelProgram(c), expected[c]) << c;
    EXPECT_EQ(processor.engine.getChannelProgram(15), -1);
    EXPECT_EQ(processor.getPolyphony(), PluginProcessor::defaultPolyphony);
}
