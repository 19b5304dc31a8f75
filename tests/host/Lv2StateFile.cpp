/*
 * Loads the bundle through the hosting helpers and refuses anything not loaded as LV2. It takes
 * the plug-in's fresh state, adds the soundfont path and a mode property of 1, and writes the
 * result as LV2 state text to the output file. It returns 0 on success, or 1 after printing the
 * reason.
 */
#include "tests/host/Lv2StateFile.h"

#include "tools/hosting/HostedPlugin.h"
#include "tools/hosting/PluginStateBytes.h"
#include "tools/hosting/SoundfontState.h"

#include <iostream>

namespace orvanelle::testhost
{
int writeLv2StateFile(const juce::File& bundle, const juce::File& soundfont, const juce::File& output)
{
    juce::String error;
    auto plugin = hosting::loadPlugin(bundle, 48000.0, 512, error);
    if (plugin == nullptr || plugin->getPluginDescription().pluginFormatName != "LV2")
    {
        std::cerr << "cannot load the LV2 bundle " << bundle.getFullPathName() << ": " << error << "\n";
        return 1;
    }
    juce::NamedValueSet properties;
    properties.set("mode", 1);
    const auto state = hosting::withSoundfont(hosting::getPluginState(*plugin), soundfont.getFullPathName(), properties);
    // No subject: the state is the file itself, as jalv reads it.
    const auto text = hosting::lv2StateText({}, plugin->getPluginDescription().fileOrIdentifier, state);
    if (!output.replaceWithText(text))
    {
        std::cerr << "cannot write " << output.getFullPathName() << "\n";
        return 1;
    }
    return 0;
}
} // namespace orvanelle::testhost
