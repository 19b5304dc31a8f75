/*
 * Extracts a plug-in's own state bytes from what the JUCE hosting instance saves, and wraps them
 * again for restoring. getPluginState picks the format from the description's format name, then
 * either decodes the base64 IComponent text of the VST3 XML and strips the private trailer, or
 * decodes the base64 literal under the state key in the LV2 Turtle text. setPluginState builds the
 * matching wrapper, using lv2StateText for LV2, and hands it to setStateInformation. Both paths
 * build the key with stateKey, so a block one path writes is found by the other.
 */
#include "tools/hosting/PluginStateBytes.h"

#include <cstdint>
#include <cstring>

namespace orvanelle::hosting
{
namespace
{
// What the VST3 client of the framework appends to the processor's state:
// [int64 0][private tree][int64 size of the private tree]["JUCEPrivateData"].
const char* const privateDataMagic = "JUCEPrivateData";

// A block too short for the trailer, or not ending in the magic, is returned whole; a stated
// private size larger than what comes before the trailer gives an empty block. The size is read in
// host byte order. Example: the magic is 15 bytes, so the trailer is 31; a 100-byte block stating
// 40 private bytes keeps its first 29.
juce::MemoryBlock withoutPrivateTrailer(const juce::MemoryBlock& component)
{
    const auto magicSize = std::strlen(privateDataMagic);
    const auto size = component.getSize();
    const auto* bytes = static_cast<const char*>(component.getData());
    if (size < magicSize + 2 * sizeof(int64_t) || std::memcmp(bytes + size - magicSize, privateDataMagic, magicSize) != 0)
        return component;
    uint64_t privateSize = 0;
    std::memcpy(&privateSize, bytes + size - magicSize - sizeof(int64_t), sizeof(privateSize));
    const uint64_t trailer = uint64_t{magicSize} + 2 * sizeof(int64_t);
    if (privateSize > size - trailer)
        return {};
    return {bytes, static_cast<size_t>(size - trailer - privateSize)};
}

juce::String stateKey(const juce::String& pluginUri)
{
    return "<" + pluginUri + ":StateString>";
}

// The base64 text that follows the state key in a saved Turtle state.
juce::String lv2StateLiteral(const juce::String& turtle, const juce::String& pluginUri)
{
    // Example with URI urn:x: the key <urn:x:StateString> is found, the first quote after it opens
    // the literal and the next quote closes it; a missing key or a missing quote gives an empty
    // string.
    const int key = turtle.indexOf(stateKey(pluginUri));
    if (key < 0)
        return {};
    const int open = turtle.indexOfChar(key, '"');
    const int close = open < 0 ? -1 : turtle.indexOfChar(open + 1, '"');
    return close < 0 ? juce::String() : turtle.substring(open + 1, close);
}

bool isVst3(juce::AudioPluginInstance& plugin)
{
    return plugin.getPluginDescription().pluginFormatName == "VST3";
}

bool isLv2(juce::AudioPluginInstance& plugin)
{
    return plugin.getPluginDescription().pluginFormatName == "LV2";
}
} // namespace

juce::MemoryBlock getPluginState(juce::AudioPluginInstance& plugin)
{
    juce::MemoryBlock saved;
    plugin.getStateInformation(saved);
    juce::MemoryBlock state;
    if (isVst3(plugin))
    {
        const auto xml = juce::AudioProcessor::getXmlFromBinary(saved.getData(), static_cast<int>(saved.getSize()));
        const auto* component = xml == nullptr ? nullptr : xml->getChildByName("IComponent");
        if (component != nullptr && state.fromBase64Encoding(component->getAllSubText()))
            return withoutPrivateTrailer(state);
        return {};
    }
    if (isLv2(plugin))
    {
        // fileOrIdentifier serves as the plug-in URI in the key, the same one setPluginState
        // writes under.
        const auto literal = lv2StateLiteral(saved.toString(), plugin.getPluginDescription().fileOrIdentifier);
        if (literal.isNotEmpty() && state.fromBase64Encoding(literal))
            return state;
    }
    return {};
}

bool setPluginState(juce::AudioPluginInstance& plugin, const juce::MemoryBlock& state)
{
    juce::MemoryBlock wrapped;
    if (isVst3(plugin))
    {
        // The client takes a component state without the private trailer as it stands.
        juce::XmlElement xml("VST3PluginState");
        xml.createNewChildElement("IComponent")->addTextElement(state.toBase64Encoding());
        juce::AudioProcessor::copyXmlToBinary(xml, wrapped);
    }
    else if (isLv2(plugin))
    {
        const auto uri = plugin.getPluginDescription().fileOrIdentifier;
        const auto text = lv2StateText(uri + "/restoredState", uri, state);
        wrapped.append(text.toRawUTF8(), text.getNumBytesAsUTF8());
    }
    else
    {
        return false;
    }
    // True means only that a wrapper was handed over; whether the instance accepted it is not
    // checked.
    plugin.setStateInformation(wrapped.getData(), static_cast<int>(wrapped.getSize()));
    return true;
}

juce::String lv2StateText(const juce::String& subject, const juce::String& pluginUri, const juce::MemoryBlock& state)
{
    return "@prefix lv2: <http://lv2plug.in/ns/lv2core#> .\n"
           "@prefix pset: <http://lv2plug.in/ns/ext/presets#> .\n"
           "@prefix state: <http://lv2plug.in/ns/ext/state#> .\n\n"
           "<" + subject + "> a pset:Preset ;\n"
           "    lv2:appliesTo <" + pluginUri + "> ;\n"
           "    state:state [\n"
           "        " + stateKey(pluginUri) + " \"" + state.toBase64Encoding() + "\"\n"
           "    ] .\n";
}
} // namespace orvanelle::hosting
