// The state a host stores in its project: parameters, voice count, outputs, preset mode and
// choices, and the soundfont: its path and, when the user asks, its bytes.

#include "plugin/PluginProcessor.h"

#include "plugin/FilesystemPath.h"
#include "plugin/PluginSoundfont.h"
#include "plugin/StateStreamCheck.h"
#include "soundfont/sfz/RegularFileReader.h"
#include "synth/VoicePool.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

namespace
{
const juce::Identifier rootType{"OrvanellePlugin"};
const juce::Identifier soundfontType{"Soundfont"};

// Bank numbers are 16-bit in a soundfont, so preset keys stay below this.
constexpr int64_t largestPresetKey = 65535 * 128 + 127;
// The framework's stream counts bytes in 31 bits; a larger file is not stored.
constexpr size_t largestStoredSoundfont = size_t{1} << 30;

juce::String joinChannelPrograms(const PluginEngine& engine)
{
    juce::StringArray pieces;
    for (int c = 0; c < PluginEngine::channelCount; ++c)
        pieces.add(juce::String(engine.getChannelProgram(c)));
    return pieces.joinIntoString(",");
}

// Leading white space, an optional sign, then the digits as far as they go (0 when there
// are none); saturates instead of overflowing.
int64_t leadingInteger(const juce::String& text)
{
    auto p = text.getCharPointer();
    while (juce::CharacterFunctions::isWhitespace(*p))
        ++p;
    const bool negative = *p == '-';
    if (*p == '-' || *p == '+')
        ++p;
    int64_t value = 0;
    for (; *p >= '0' && *p <= '9'; ++p)
        value = std::min<int64_t>(value * 10 + (*p - '0'), int64_t{1} << 40);
    return negative ? -value : value;
}

// A whole number from a stored value of any kind; none for one that has no such reading
// (NaN, infinite, an array, binary data).
std::optional<int64_t> integerFrom(const juce::var& value)
{
    if (value.isInt() || value.isInt64() || value.isBool())
        return static_cast<int64_t>(static_cast<juce::int64>(value));
    if (value.isDouble())
    {
        const double number = value;
        if (!std::isfinite(number) || std::abs(number) > 1e15)
            return std::nullopt;
        return static_cast<int64_t>(number);
    }
    if (value.isString())
        return leadingInteger(value.toString());
    return std::nullopt;
}

int integerOr(const juce::var& value, int64_t lowest, int64_t highest, int fallback)
{
    const auto number = integerFrom(value);
    return number && *number >= lowest && *number <= highest ? static_cast<int>(*number) : fallback;
}

ProgramMode modeFromState(const juce::var& value)
{
    const int mode = integerOr(value, 0, 2, 0);
    return mode == 1 ? ProgramMode::sixteenChannels : mode == 2 ? ProgramMode::mpe : ProgramMode::onePreset;
}

// The parameter tree with every value that is not a finite number replaced by the
// parameter's current value, so that it stays unchanged instead of feeding NaN to the
// synthesiser.
juce::ValueTree finiteParameters(const juce::ValueTree& stored, juce::AudioProcessorValueTreeState& state)
{
    auto parameters = stored.createCopy();
    for (auto child : parameters)
    {
        const juce::var value = child.getProperty("value");
        const bool number = value.isInt() || value.isInt64() || value.isDouble() || value.isBool() || value.isString();
        if (value.isVoid() || (number && std::isfinite(static_cast<double>(value))))
            continue;
        if (const auto* current = state.getRawParameterValue(child.getProperty("id").toString()))
            child.setProperty("value", current->load(), nullptr);
        else
            child.removeProperty("value", nullptr);
    }
    return parameters;
}
} // namespace

void PluginProcessor::getStateInformation(juce::MemoryBlock& destination)
{
    juce::ValueTree root(rootType);
    root.setProperty("version", 1, nullptr);
    root.appendChild(parameterState.copyState(), nullptr);
    root.setProperty("polyphony", polyphony.load(), nullptr);
    root.setProperty("multipleOutputs", multipleOutputs.load(), nullptr);
    root.setProperty("mode", static_cast<int>(engine.getMode()), nullptr);
    root.setProperty("program", engine.getProgram(), nullptr);
    root.setProperty("channelPrograms", joinChannelPrograms(engine), nullptr);

    juce::ValueTree soundfontTree(soundfontType);
    const bool store = storeSoundfont;
    juce::String path;
    juce::MemoryBlock content;
    {
        const juce::ScopedLock lock(soundfontLock);
        path = soundfontPath;
        if (store && soundfont && !soundfont->getBytes().empty())
            content.replaceAll(soundfont->getBytes().data(), soundfont->getBytes().size());
    }
    soundfontTree.setProperty("path", path, nullptr);
    soundfontTree.setProperty("stored", store, nullptr);
    // SFZ samples are separate files: storing the text alone would restore nothing.
    const bool storable = store && engine.hasSoundfont() && !path.endsWithIgnoreCase(".sfz");
    if (storable && content.isEmpty())
    {
        // Only a regular file is read, without blocking; one too large for the stream is left out.
        std::string bytes;
        if (readRegularFile(path.toStdString(), largestStoredSoundfont, bytes))
            content.replaceAll(bytes.data(), bytes.size());
    }
    if (storable && !content.isEmpty())
        soundfontTree.setProperty("content", content, nullptr);
    root.appendChild(soundfontTree, nullptr);

    destination.reset();
    juce::MemoryOutputStream stream(destination, false);
    root.writeToStream(stream);
}

void PluginProcessor::setStateInformation(const void* data, int size)
{
    if (data == nullptr || size <= 0)
        return;
    // The framework's reader trusts the stream's lengths and nesting: check them first.
    if (!checkStateStream(data, static_cast<size_t>(size)))
        return;
    const auto root = juce::ValueTree::readFromData(data, static_cast<size_t>(size));
    if (!root.isValid() || root.getType() != rootType)
        return;

    const auto parameters = root.getChildWithName(parameterState.state.getType());
    if (parameters.isValid())
        parameterState.replaceState(finiteParameters(parameters, parameterState));
    setPolyphony(integerOr(root.getProperty("polyphony"), 1, VoicePool::maxPolyphony, defaultPolyphony));
    multipleOutputs = integerOr(root.getProperty("multipleOutputs"), 0, 1, 0) != 0;

    int requestId = 0;
    {
        const std::lock_guard<std::mutex> lock(installMutex);
        requestId = ++loadRequestId; // a job still loading for an earlier request drops its result
    }

    const auto soundfontTree = root.getChildWithName(soundfontType);
    storeSoundfont = integerOr(soundfontTree.getProperty("stored"), 0, 1, 0) != 0;
    const juce::var pathValue = soundfontTree.getProperty("path");
    const juce::String path = pathValue.isString() ? pathValue.toString() : juce::String();
    const juce::MemoryBlock* content = soundfontTree.getProperty("content").getBinaryData();

    // Loads on this thread, so a FIFO or a device named in the project must never be waited
    // on: what is not a regular file counts as missing, and the loader opens only regular
    // files without blocking, so one swapped in after this look is refused as well.
    std::string loadError;
    bool loaderFailed = false;
    std::shared_ptr<PluginSoundfont> handle;
    if (isRegularFile(path))
    {
        handle = PluginSoundfont::load(toFilesystemPath(path), loadError);
        loaderFailed = handle == nullptr;
    }
    if (!handle && content != nullptr && content->getSize() > 0)
    {
        handle = PluginSoundfont::load(static_cast<const char*>(content->getData()), content->getSize(), loadError);
        loaderFailed = handle == nullptr;
    }

    // A load requested while this one ran is newer and wins; then this soundfont is dropped.
    installIfNewest(requestId, [&] {
        if (handle)
        {
            setSoundfont(handle, path, {});
            return;
        }
        engine.installSoundfont(nullptr);
        const juce::ScopedLock lock(soundfontLock);
        soundfontPath = path;
        soundfont.reset();
        errorText = loaderFailed ? textFromUtf8(loadError) : path.isEmpty() ? juce::String() : "file not found";
    });
    handle.reset();

    // After the soundfont, so the stored program wins over the first preset an install chose.
    engine.setMode(modeFromState(root.getProperty("mode")));
    engine.setProgram(integerOr(root.getProperty("program"), 0, largestPresetKey, 0));
    const auto pieces = juce::StringArray::fromTokens(root.getProperty("channelPrograms").toString(), ",", "");
    for (int c = 0; c < PluginEngine::channelCount; ++c)
    {
        const int64_t key = c < pieces.size() ? leadingInteger(pieces[c]) : -1;
        engine.setChannelProgram(c, key >= -1 && key <= largestPresetKey ? static_cast<int>(key) : -1);
    }
    sendChangeMessage();
}
