/*
 * Chooses JUCE's VST3 or LV2 hosting format from the bundle's extension and turns the bundle into
 * plug-in identifiers. It asks the format for descriptions and creates an instance only when there
 * is exactly one description. Each failure returns null with error text.
 */
#include "tools/hosting/HostedPlugin.h"

namespace orvanelle::hosting
{
namespace
{
// A VST3 bundle is named by its path. LV2 plug-ins are named by URI: the bundle's folder
// is searched, and the URIs that the bundle's own manifest declares are kept.
juce::StringArray pluginIdentifiers(juce::AudioPluginFormat& format, const juce::File& bundle)
{
    // Any bundle that is not .lv2 reaches here only as .vst3, and its identifier is its full path.
    if (!bundle.hasFileExtension("lv2"))
        return {bundle.getFullPathName()};
    const auto manifest = bundle.getChildFile("manifest.ttl").loadFileAsString();
    juce::StringArray identifiers;
    // Searches the bundle's parent folder without recursion. Only URIs written as <uri> in this
    // bundle's manifest are kept, which leaves out plug-ins from other bundles in the same folder.
    for (const auto& uri : format.searchPathsForPlugins(juce::FileSearchPath(bundle.getParentDirectory().getFullPathName()), false))
        if (manifest.contains("<" + uri + ">"))
            identifiers.add(uri);
    return identifiers;
}
} // namespace

std::unique_ptr<juce::AudioPluginInstance> loadPlugin(const juce::File& bundle, double sampleRate, int blockSize,
                                                      juce::String& error)
{
    std::unique_ptr<juce::AudioPluginFormat> format;
    if (bundle.hasFileExtension("vst3"))
        format = std::make_unique<juce::VST3PluginFormat>();
    else if (bundle.hasFileExtension("lv2"))
        format = std::make_unique<juce::LV2PluginFormat>();
    else
    {
        error = "not a .vst3 or .lv2 bundle: " + bundle.getFullPathName();
        return nullptr;
    }
    if (!bundle.exists())
    {
        error = "no such bundle: " + bundle.getFullPathName();
        return nullptr;
    }

    juce::OwnedArray<juce::PluginDescription> found;
    for (const auto& identifier : pluginIdentifiers(*format, bundle))
        format->findAllTypesForFile(found, identifier);
    // Both no description and several descriptions fail; for example, an LV2 manifest that
    // declares two plug-ins gives "found 2".
    if (found.size() != 1)
    {
        error = "expected one plug-in in the bundle, found " + juce::String(found.size());
        return nullptr;
    }
    auto instance = format->createInstanceFromDescription(*found[0], sampleRate, blockSize, error);
    // Gives an error text when the format returned no instance and no message.
    if (instance == nullptr && error.isEmpty())
        error = "the format could not create an instance";
    return instance;
}
} // namespace orvanelle::hosting
