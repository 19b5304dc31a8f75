/*
 * Checks that the synthesiser's real-time path allocates nothing. The first test proves the
 * AllocationCounter sees each allocation route. The second test drives a synthesiser with two
 * soundfont slots through parsed MIDI, parameter changes, renders of odd lengths and a slot
 * release, with one counter alive across all of it. MIDI bytes go to MidiProcessor, which calls
 * ForwardingListener, which turns them into Synth calls.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "soundfont/SynthSoundfontFile.h"
#include "synth/AlignedFloats.h"
#include "synth/MidiProcessor.h"
#include "synth/Synth.h"
#include "synth/SynthSoundfontSet.h"
#include "synth/SynthTables.h"
#include "tests/realtime/AllocationCounter.h"
#include "tests/support/RealSoundfonts.h"
#include "tests/support/SynthOutputs.h"

namespace
{
// Keeps the compiler from eliding an allocation paired with its release.
void* volatile kept = nullptr;

// Each case runs in its own counter, so a route that goes unseen is named in the failure message.
TEST(AllocationCounter, SeesEveryKindOfAllocation)
{
    struct Case
    {
        const char* name;
        void (*allocate)();
    };
    // Each route pairs an allocation with its release. The volatile kept stops the compiler from
    // removing a malloc or calloc paired with its free.
    const Case cases[] = {
        {"new", [] { delete new int(1); }},
        {"vector", [] { std::vector<int> v(10); }},
        {"shared_ptr", [] { auto p = std::make_shared<double>(1.0); }},
        {"aligned floats", [] { freeAlignedFloats(allocateAlignedFloats(16)); }},
        {"malloc", [] { kept = std::malloc(16); std::free(kept); }},
        {"calloc", [] { kept = std::calloc(4, 4); std::free(kept); }},
        {"aligned_alloc", [] { kept = std::aligned_alloc(64, 64); std::free(kept); }},
    };
    for (const Case& c : cases)
    {
        AllocationCounter counter;
        c.allocate();
        EXPECT_GE(counter.count(), 1u) << c.name;
    }
}

// Forwards parsed MIDI to the synthesiser as the channel routing does: channel i plays the
// preset its program changes choose (drums on channel 10), keys untransposed.
class ForwardingListener final : public IMidiListener
{
public:
    // Channel 10 (index 9) starts on bank 128, preset 0; the other channels start on bank 0,
    // program 0.
    ForwardingListener(Synth& synth, const ISynthSoundfont& font, int slot) : synth(synth), font(font), slot(slot)
    {
        for (int c = 0; c < 16; ++c)
            presets[c] = font.getPresetIndex(c == 9 ? 128 : 0, 0);
    }
    // Channels outside 0 to 15 are ignored but reported as handled. Velocity zero is a note-off,
    // stopping voices on that channel and key.
    bool processKey(int channel, int key, int velocity) override
    {
        if (channel < 0 || channel > 15)
            return true;
        if (velocity == 0)
            synth.stopVoices(-1, -1, channel, key, false);
        else
            synth.playNote(slot, presets[channel], channel, key, velocity);
        return true;
    }
    // A retrigger is a note-off followed by a fresh note-on.
    bool retriggerKey(int channel, int key, int velocity) override
    {
        processKey(channel, key, 0);
        return processKey(channel, key, velocity);
    }
    bool processPolyPressure(int channel, int key, int value) override
    {
        synth.setPolyPressure(channel, key, value);
        return true;
    }
    bool processChannelPressure(int channel, int value) override
    {
        synth.setChannelPressure(channel, value);
        return true;
    }
    bool processController(int channel, int cc, int value) override
    {
        synth.setController(channel, cc, value);
        return true;
    }
    bool processPitchBend(int channel, float bend) override
    {
        synth.setPitchBend(channel, bend);
        return true;
    }
    // A program change only updates the channel's preset index; it takes effect with the next note
    // on that channel.
    bool processProgramChange(int channel, int bank, int program) override
    {
        if (channel >= 0 && channel < 16)
            presets[channel] = font.getPresetIndex(bank, program);
        return true;
    }
    bool processParameter(int channel, int number, int value, bool isRpn, int kind) override
    {
        synth.setMidiParameter(channel, number, value, isRpn, kind);
        return true;
    }

private:
    Synth& synth;
    const ISynthSoundfont& font;
    int slot;
    int presets[16] = {};
};

// Packs two or three bytes into a fixed array and passes how many were given.
void send(MidiProcessor& midi, std::initializer_list<int> bytes)
{
    uint8_t data[3] = {};
    std::size_t n = 0;
    for (int b : bytes)
        data[n++] = uint8_t(b);
    midi.processMessage(data, n);
}

TEST(Realtime, NotesControllersProgramChangesAndRendersAllocateNothing)
{
    // Tables, slots, buffer size and polyphony are all set up before the counter exists, so their
    // allocations never count.
    initSynthTables();
    SynthSoundfontSet slots(8);
    const int slot = slots.addSoundfont(timGm6mbSoundfont());
    const int spare = slots.addSoundfont(timGm6mbSoundfont());
    Synth synth(&slots);
    synth.setSampleRate(48000);
    synth.setBufferSize(4096, true);
    synth.setPolyphony(64); // small enough that the burst steals
    MidiProcessor midi;
    ForwardingListener listener(synth, *timGm6mbSoundfont(), slot);
    midi.setListener(&listener);
    synth.setMidiValues(&midi);
    SynthOutputs out(8192, true, true);
    SynthParameters parameters;
    // Render lengths include one frame, odd sizes, and 4097, one more than the buffer size set
    // above.
    const int pieces[] = {1, 63, 100, 512, 4097};

    // One counter spans all 40 rounds and is never reset, so once a round allocates, that round
    // and every later check fail.
    AllocationCounter counter;
    for (int round = 0; round < 40; ++round)
    {
        // The CPU limit alternates between on and off.
        synth.setCpuLimitEnabled(round % 2 == 0);
        for (int channel = 0; channel < 16; ++channel)
        {
            // Each channel gets a program change, then CC7 volume, CC10 pan, CC91 reverb, CC93
            // chorus and CC64 sustain, then four notes, pitch bend, channel pressure and poly
            // pressure.
            send(midi, {0xC0 | channel, (round * 7 + channel) % 128});
            send(midi, {0xB0 | channel, 7, 100 - round});
            send(midi, {0xB0 | channel, 10, (round * 13) % 128});
            send(midi, {0xB0 | channel, 91, 60});
            send(midi, {0xB0 | channel, 93, 40});
            send(midi, {0xB0 | channel, 64, round % 3 == 0 ? 127 : 0});
            // For round 0 and channel 0, the keys are 36, 43, 50 and 57 at velocities 60, 75, 90
            // and 105. That makes 64 notes per round against 64 voices, plus those still sounding,
            // which forces steals.
            for (int k = 0; k < 4; ++k)
                send(midi, {0x90 | channel, 36 + (round * 5 + channel * 3 + k * 7) % 60, 60 + k * 15});
            send(midi, {0xE0 | channel, round % 128, 64});
            send(midi, {0xD0 | channel, round % 128});
            send(midi, {0xA0 | channel, 40, 90});
        }
        // Selects RPN 0 (pitch bend range) on channel 1, then sets it to 12 semitones and 50 cents
        // with data entry.
        send(midi, {0xB0, 101, 0});
        send(midi, {0xB0, 100, 0});
        send(midi, {0xB0, 6, 12});
        send(midi, {0xB0, 38, 50});
        // Gain steps from 0 to −5, while reverb and chorus levels move every round.
        parameters.gain = -float(round % 6);
        parameters.reverbLevel = (round * 11) % 100;
        parameters.chorusLevel = (round * 17) % 100;
        synth.setParameters(parameters);

        auto table = out.at(0);
        // Renders with all notes held, releases the notes with k 0 and 2, then renders again at
        // another length. Round 0 renders 1 frame, then 100.
        synth.render(table.data(), pieces[round % 5]);
        for (int channel = 0; channel < 16; ++channel)
            for (int k = 0; k < 4; k += 2)
                send(midi, {0x80 | channel, 36 + (round * 5 + channel * 3 + k * 7) % 60, 0});
        // Every tenth round sends all-sound-off on one channel and all-notes-off on the next:
        // round 9 uses channels 9 and 10.
        if (round % 10 == 9)
        {
            send(midi, {0xB0 | (round % 16), 120, 0});
            send(midi, {0xB0 | ((round + 1) % 16), 123, 0});
        }
        synth.render(table.data(), pieces[(round + 2) % 5]);
        // The spare slot's release is requested at round 20. updateReleases runs every round
        // inside the counter.
        if (round == 20)
            slots.requestRelease(spare);
        slots.updateReleases(synth);
        EXPECT_EQ(counter.count(), 0u) << "round " << round;
    }
    // Voices still sounding at the end show that notes really played.
    EXPECT_GT(synth.activeVoiceCount(), 0);
}
} // namespace
