/*
 * Looks up the compiled-in translation files by name in the resource table and hands out the
 * temperament table and the logo blocks directly. Every by-name accessor scans the same table
 * through findEmbeddedResource and returns null, or a size of 0, on a miss.
 */
#include "plugin/EmbeddedResources.h"

#include "EmbeddedData.h"

#include <cstring>

namespace
{
std::span<const EmbeddedResource> translationResources()
{
    return {EmbeddedData::lookupResources, static_cast<size_t>(EmbeddedData::lookupResourcesCount)};
}
} // namespace

const EmbeddedResource* findEmbeddedResource(std::span<const EmbeddedResource> table,
                                             const char* resourceName)
{
    // A null name would make strcmp undefined, so it counts as a miss before the scan.
    if (resourceName == nullptr)
        return nullptr;
    // The name is compared in full: a hash of it alone could hand an unknown name the
    // block of another file.
    for (const EmbeddedResource& entry : table)
        if (std::strcmp(entry.resourceName, resourceName) == 0)
            return &entry;
    return nullptr;
}

const char* getEmbeddedResource(const char* resourceName, int& size)
{
    const EmbeddedResource* entry = findEmbeddedResource(translationResources(), resourceName);
    // The size is written on every path, so a caller never keeps a stale size after a miss.
    size = entry ? entry->size : 0;
    return entry ? entry->data : nullptr;
}

const char* getEmbeddedResourceFileName(const char* resourceName)
{
    const EmbeddedResource* entry = findEmbeddedResource(translationResources(), resourceName);
    return entry ? entry->fileName : nullptr;
}

std::vector<const char*> getEmbeddedResourceNames()
{
    std::vector<const char*> names;
    // The names come out in the table's order.
    for (const EmbeddedResource& entry : translationResources())
        names.push_back(entry.resourceName);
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
