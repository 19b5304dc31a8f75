// The CLAP entry point: one factory with the one plug-in of this library.

#include <clap/entry.h>
#include <clap/plugin-factory.h>
#include <clap/plugin-features.h>
#include <clap/version.h>

#include "plugin/clap/ClapPluginInstance.h"

#include <cstring>

namespace
{
// CLAP reads this feature list up to its null terminator.
const char* features[] = {
    CLAP_PLUGIN_FEATURE_INSTRUMENT,
    CLAP_PLUGIN_FEATURE_SAMPLER,
    CLAP_PLUGIN_FEATURE_STEREO,
    nullptr,
};

// The three empty strings fill the URL, manual URL and support URL fields.
const clap_plugin_descriptor_t descriptor = {
    CLAP_VERSION_INIT,
    ORVANELLE_CLAP_ID,
    JucePlugin_Name,
    JucePlugin_Manufacturer,
    "",
    "",
    "",
    JucePlugin_VersionString,
    ORVANELLE_DESCRIPTION,
    features,
};

const clap_plugin_factory_t factory = {
    [](const clap_plugin_factory_t*) -> uint32_t { return 1; },
    [](const clap_plugin_factory_t*, uint32_t index) -> const clap_plugin_descriptor_t*
    { return index == 0 ? &descriptor : nullptr; },
    [](const clap_plugin_factory_t*, const clap_host_t* host, const char* pluginId) -> const clap_plugin_t*
    {
        // A null host or id, any other plug-in id, or a host whose CLAP version is not compatible
        // gets null instead of an instance.
        if (host == nullptr || pluginId == nullptr || std::strcmp(pluginId, descriptor.id) != 0
            || !clap_version_is_compatible(host->clap_version))
            return nullptr;
        return orvanelle::clap::ClapPluginInstance::create(host, &descriptor);
    },
};
} // namespace

extern "C" CLAP_EXPORT const clap_plugin_entry_t clap_entry = {
    CLAP_VERSION_INIT,
    [](const char*) { return true; },
    [] {},
    [](const char* factoryId) -> const void*
    { return factoryId != nullptr && std::strcmp(factoryId, CLAP_PLUGIN_FACTORY_ID) == 0 ? &factory : nullptr; },
};
