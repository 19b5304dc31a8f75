/*
 * Runs the lock-free ring between the message side and the audio thread: the setters change
 * message-side state under the mutex and post an EngineCommand, and processCommands copies each
 * entry out, advances readIndex and executes it. A new soundfont is placed in a slot before its
 * switch is posted, and the old slot is only marked for release, to be freed later by
 * freeReleased. A presets command that finds the queue full sets commandOverflow, and timerTick
 * posts one rebuilt from the current state.
 */
#include "plugin/PluginEngine.h"

#include "soundfont/SynthSoundfontFile.h"
#include "synth/MidiProcessor.h"
#include "synth/Synth.h"
#include "synth/SynthChannels.h"
#include "synth/SynthSoundfontSet.h"
#include "synth/SynthTables.h"

#include <algorithm>

PluginEngine::PluginEngine()
    : soundfonts(std::make_unique<SynthSoundfontSet>(slotCount)),
      commands(std::make_unique<EngineCommand[]>(queueSize))
{
    initSynthTables();
    synth = std::make_unique<Synth>(soundfonts.get());
    midiProcessor = std::make_unique<MidiProcessor>();
    synthChannels = std::make_unique<SynthChannels>(synth.get(), soundfonts.get());
    midiProcessor->setListener(synthChannels.get());
    synth->setMidiValues(midiProcessor.get());
    // Until the first presets command the audio side plays key 0 (bank 0, preset 0) on every
    // channel; the -1 choices let each channel follow its program changes in sixteenChannels mode.
    std::fill(std::begin(audioPresets), std::end(audioPresets), program);
    std::fill(std::begin(channelPrograms), std::end(channelPrograms), -1);
}

PluginEngine::~PluginEngine()
{
    // The slot table (destroyed last, as the first member) outlives everything that reads it.
    midiProcessor->setListener(nullptr);
    synthChannels.reset();
    synth.reset();
    midiProcessor.reset();
}

bool PluginEngine::installSoundfont(std::shared_ptr<SynthSoundfontFile> soundfont)
{
    std::lock_guard lock(mutex);
    // A switch must never be lost, so it is refused before anything changes.
    if (isQueueFull())
        return false;

    int slot = -1;
    if (soundfont)
    {
        slot = soundfonts->addSoundfont(soundfont);
        if (slot < 0)
        {
            // When every slot is taken, slots the audio thread has already released are freed and
            // the add is tried once more.
            soundfonts->freeReleased();
            slot = soundfonts->addSoundfont(soundfont);
        }
        if (slot < 0)
            return false;
    }

    EngineCommand command;
    command.type = EngineCommand::switchSoundfont;
    command.soundfontIndex = slot;
    command.soundfont = soundfont.get();
    post(command);

    // Never destroys the previous soundfont while a slot still holds it.
    currentSoundfont = std::move(soundfont);

    presetList.clear();
    if (currentSoundfont)
    {
        const int count = currentSoundfont->presetCount();
        presetList.reserve(static_cast<size_t>(std::max(count, 0)));
        for (int i = 0; i < count; ++i)
        {
            const ISynthInstPrst* preset = currentSoundfont->presetAt(i);
            if (!preset)
                continue;
            // A key packs bank and preset: bank 1, preset 5 gives 1 * 128 + 5 = 133, so the sorted
            // list orders by bank first.
            presetList.push_back({preset->bank() * 128 + preset->presetNumber(),
                                  currentSoundfont->getPresetName(preset->index())});
        }
        std::stable_sort(presetList.begin(), presetList.end(),
                         [](const PresetEntry& a, const PresetEntry& b) { return a.key < b.key; });
    }

    // The one-preset modes fall back to the first preset when theirs is missing; the channel
    // choices of sixteenChannels are the user's and stay as they are.
    if (mode != ProgramMode::sixteenChannels && !presetList.empty()
        && std::none_of(presetList.begin(), presetList.end(),
                        [this](const PresetEntry& e) { return e.key == program; }))
    {
        // Example: with program 0 and a soundfont whose only keys are 128 and 133, program becomes
        // 128 and the presets are posted.
        program = presetList.front().key;
        postPresets();
    }
    return true;
}

std::string PluginEngine::getSoundfontInfo(const std::string& chunkId) const
{
    std::lock_guard lock(mutex);
    return currentSoundfont ? currentSoundfont->getInfo(chunkId) : std::string();
}

std::vector<PresetEntry> PluginEngine::getPresets() const
{
    std::lock_guard lock(mutex);
    return presetList;
}

bool PluginEngine::hasSoundfont() const
{
    std::lock_guard lock(mutex);
    return currentSoundfont != nullptr;
}

void PluginEngine::setMode(ProgramMode newMode)
{
    std::lock_guard lock(mutex);
    mode = newMode;
    postPresets();
}

ProgramMode PluginEngine::getMode() const
{
    std::lock_guard lock(mutex);
    return mode;
}

void PluginEngine::setProgram(int key)
{
    std::lock_guard lock(mutex);
    program = key;
    postPresets();
}

int PluginEngine::getProgram() const
{
    std::lock_guard lock(mutex);
    return program;
}

void PluginEngine::setChannelProgram(int channel, int key)
{
    if (channel < 0 || channel >= channelCount)
        return;
    std::lock_guard lock(mutex);
    channelPrograms[channel] = key;
    postPresets();
}

int PluginEngine::getChannelProgram(int channel) const
{
    if (channel < 0 || channel >= channelCount)
        return -1;
    std::lock_guard lock(mutex);
    return channelPrograms[channel];
}

void PluginEngine::panic()
{
    std::lock_guard lock(mutex);
    if (!isQueueFull())
        post(EngineCommand{});
}

void PluginEngine::timerTick()
{
    std::lock_guard lock(mutex);
    soundfonts->freeReleased();
    if (commandOverflow)
        postPresets();
}

bool PluginEngine::hasCommandOverflow() const
{
    std::lock_guard lock(mutex);
    return commandOverflow;
}

uint32_t PluginEngine::queuedCommandCount() const
{
    return writeIndex.load(std::memory_order_acquire) - readIndex.load(std::memory_order_acquire);
}

// Full means 256 entries waiting: write 300 and read 44 differ by 256, above the mask 255; after a
// wrap, write 5 and read 4294967290 still differ by 11.
bool PluginEngine::isQueueFull() const
{
    // Both indexes only grow and wrap at 2^32, so their difference is the number waiting.
    return writeIndex.load(std::memory_order_relaxed) - readIndex.load(std::memory_order_acquire) > commandMask;
}

void PluginEngine::post(const EngineCommand& command)
{
    // Only a writer holding the mutex stores writeIndex, so a relaxed load sees the last value
    // written under that lock.
    const uint32_t index = writeIndex.load(std::memory_order_relaxed);
    // The mask wraps the growing index into the array (index 300 uses entry 300 & 255 = 44), which
    // holds only while queueSize is a power of two.
    commands[index & commandMask] = command;
    // The release store makes the entry's contents visible before the audio thread can see the new
    // index.
    writeIndex.store(index + 1, std::memory_order_release);
}

void PluginEngine::postPresets()
{
    // Nothing is queued on overflow; because the retry rebuilds the command from current state, it
    // carries only the newest choices.
    if (isQueueFull())
    {
        commandOverflow = true;
        return;
    }
    EngineCommand command;
    command.type = EngineCommand::setPresets;
    command.mpe = mode == ProgramMode::mpe;
    for (int c = 0; c < channelCount; ++c)
        command.presets[c] = mode == ProgramMode::sixteenChannels ? channelPrograms[c] : program;
    post(command);
    commandOverflow = false;
}

void PluginEngine::processCommands()
{
    uint32_t index = readIndex.load(std::memory_order_relaxed);
    // The acquire load pairs with the release store in post, so the entry is fully written before
    // it is copied.
    while (index != writeIndex.load(std::memory_order_acquire))
    {
        // The entry may be reused by a writer as soon as the read index has moved past it.
        const EngineCommand command = commands[index & commandMask];
        readIndex.store(++index, std::memory_order_release);
        execute(command);
    }
}

void PluginEngine::execute(const EngineCommand& command)
{
    switch (command.type)
    {
    case EngineCommand::panic:
        synth->stopVoices(-1, -1, -2, -2, true);
        midiProcessor->reset();
        break;
    case EngineCommand::setPresets:
        // A change of MPE mode stops every sounding voice before the MIDI processor's MPE setting
        // changes.
        if (command.mpe != midiProcessor->isMpeEnabled())
        {
            synth->stopVoices(-1, -1, -2, -2, true);
            midiProcessor->setMpeEnabled(command.mpe);
        }
        // Kept on the audio side so that a later soundfont switch reapplies the same presets to
        // the new slot.
        std::copy(std::begin(command.presets), std::end(command.presets), std::begin(audioPresets));
        applyChannelPresets();
        break;
    case EngineCommand::switchSoundfont:
        // The old slot is only marked for release here; freeReleased frees it later, from
        // timerTick or installSoundfont.
        if (audioSoundfontIndex >= 0)
        {
            soundfonts->requestRelease(audioSoundfontIndex);
            synth->stopVoices(audioSoundfontIndex, -1, -2, -2, true);
        }
        audioSoundfontIndex = command.soundfontIndex;
        // Controllers go back to their reset values, then take the new soundfont's defaults when
        // there is one, before the channels are pointed at the new slot.
        midiProcessor->resetControllers();
        if (command.soundfont)
            command.soundfont->applyControllerDefaults(*midiProcessor);
        applyChannelPresets();
        break;
    default:
        break;
    }
}

void PluginEngine::applyChannelPresets()
{
    for (int c = 0; c < channelCount; ++c)
        synthChannels->setChannelPreset(c, audioSoundfontIndex, audioPresets[c]);
}
