#include "plugin/EmbeddedResources.h"

#include "EmbeddedData.h"

#include <cstring>

namespace
{
const EmbeddedData::Entry* findLookupResource(const char* resourceName)
{
    if (resourceName == nullptr)
        return nullptr;
    // The name is compared in full: a hash alone could hand an unknown name the
    // block of another file.
    for (int i = 0; i < EmbeddedData::lookupResourcesCount; ++i)
        if (std::strcmp(EmbeddedData::lookupResources[i].resourceName, resourceName) == 0)
            return &EmbeddedData::lookupResources[i];
    return nullptr;
}
} // namespace

const char* getEmbeddedResource(const char* resourceName, int& size)
{
    const EmbeddedData::Entry* entry = findLookupResource(resourceName);
    size = entry ? entry->size : 0;
    return entry ? entry->data : nullptr;
}

const char* getEmbeddedResourceFileName(const char* resourceName)
{
    const EmbeddedData::Entry* entry = findLookupResource(resourceName);
    return entry ? entry->fileName : nullptr;
}

std::vector<const char*> getEmbeddedResourceNames()
{
    std::vector<const char*> names;
    for (int i = 0; i < EmbeddedData::lookupResourcesCount; ++i)
        names.push_back(EmbeddedData::lookupResources[i].resourceName);
    return names;
}

EmbeddedBlock getTemperamentsCsv()
{
    return {EmbeddedData::temperaments_csv, EmbeddedData::temperaments_csvSize};
}

EmbeddedBlock getLogoPng()
{
    return {EmbeddedData::logo_png, EmbeddedData::logo_pngSize};
}
