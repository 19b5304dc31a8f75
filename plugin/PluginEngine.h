#pragma once

#include "plugin/EngineCommand.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class MidiProcessor;
class Synth;
class SynthChannels;
class SynthSoundfontFile;
class SynthSoundfontSet;

// How presets are chosen for the 16 MIDI channels (stored as the state property "mode").
enum class ProgramMode : int
{
    onePreset = 0,       // `program` on every channel
    sixteenChannels = 1, // each channel its own choice; -1 follows its program changes
    mpe = 2,             // `program` on every channel, played by an MPE controller
};

// One entry of the sorted preset list the editor shows.
struct PresetEntry
{
    int key = 0; // bank * 128 + preset number
    std::string name;
};

// Owns the synthesiser objects of one plug-in instance and is the only road by which other
// threads change what the audio thread plays: every writer takes `mutex` and posts a
// fixed-size command; the audio thread reads them without a lock at the start of each block.
//
// The message side (current soundfont, preset list, mode and choices) changes at once under
// the mutex; the audio side (slot and presets playing) changes only by executing commands,
// so the audio thread always plays a consistent pair of slot and presets.
class PluginEngine
{
public:
    static constexpr int slotCount = 8;
    static constexpr uint32_t queueSize = 256;
    static constexpr int channelCount = EngineCommand::channelCount;

    PluginEngine();
    ~PluginEngine();
    PluginEngine(const PluginEngine&) = delete;
    PluginEngine& operator=(const PluginEngine&) = delete;

    // --- Loading, restoring and message threads (each takes the mutex) ---

    // Puts the soundfont (null: none) in a free slot and posts the switch. False, with
    // nothing changed, when the queue is full or every slot is still busy.
    bool installSoundfont(std::shared_ptr<SynthSoundfontFile> soundfont);
    std::string getSoundfontInfo(const std::string& chunkId) const;
    std::vector<PresetEntry> getPresets() const;
    bool hasSoundfont() const;
    void setMode(ProgramMode newMode);
    ProgramMode getMode() const;
    void setProgram(int key);
    int getProgram() const;
    // Channels outside 0 to 15 are ignored.
    void setChannelProgram(int channel, int key);
    int getChannelProgram(int channel) const;
    // Stops every voice at the next block; dropped when the queue is full.
    void panic();
    // Every 500 ms: frees retired slots and re-posts a presets command that found the queue full.
    void timerTick();
    // Whether the last presets command is still waiting for room in the queue.
    bool hasCommandOverflow() const;

    // Written while processing is stopped; read by the audio thread for the CPU load.
    void setRoundedSampleRate(int rate) { roundedSampleRate.store(rate, std::memory_order_relaxed); }
    int getRoundedSampleRate() const { return roundedSampleRate.load(std::memory_order_relaxed); }

    // --- Audio thread (no lock, no allocation) ---

    // Executes every queued command in order.
    void processCommands();
    // The slot now playing, -1 for none.
    int playingSlot() const { return audioSoundfontIndex; }

    Synth& getSynth() { return *synth; }
    MidiProcessor& getMidiProcessor() { return *midiProcessor; }
    SynthChannels& getSynthChannels() { return *synthChannels; }
    SynthSoundfontSet& getSoundfontSet() { return *soundfonts; }

    // Commands posted and not yet read; for tests and diagnostics.
    uint32_t queuedCommandCount() const;

private:
    bool isQueueFull() const;
    // Writes the entry and publishes it; the caller holds the mutex and has checked for room.
    void post(const EngineCommand& command);
    // Posts the presets of the current mode and choices; records whether it found room.
    void postPresets();
    void execute(const EngineCommand& command);
    void applyChannelPresets();

    std::unique_ptr<SynthSoundfontSet> soundfonts;
    std::unique_ptr<Synth> synth;
    std::unique_ptr<MidiProcessor> midiProcessor;
    std::unique_ptr<SynthChannels> synthChannels;

    std::unique_ptr<EngineCommand[]> commands;
    static constexpr uint32_t commandMask = queueSize - 1;
    // The writers and the reader each own a cache line of their own.
    alignas(64) std::atomic<uint32_t> writeIndex{0};
    alignas(64) std::atomic<uint32_t> readIndex{0};

    alignas(64) int audioSoundfontIndex = -1;
    int audioPresets[channelCount] = {};
    std::atomic<int> roundedSampleRate{48000};

    mutable std::mutex mutex;
    std::shared_ptr<SynthSoundfontFile> currentSoundfont;
    std::vector<PresetEntry> presetList;
    ProgramMode mode = ProgramMode::onePreset;
    int program = 0;
    int channelPrograms[channelCount];
    bool commandOverflow = false;
};
