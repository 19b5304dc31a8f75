#pragma once

#include <span>
#include <vector>

// The files of resources/, compiled into the plug-in. Every block is followed by one
// zero byte that its size does not count, so text blocks are also C strings.

// One embedded file. Its resource name is the file name with the dot replaced by an
// underscore ("fr.xml" is "fr_xml").
struct EmbeddedResource
{
    const char* resourceName;
    const char* fileName;
    const char* data;
    int size;
};

// The translation files are reached by resource name.

// The block of one translation file, with its size; null and a size of 0 for a null,
// empty or unknown name.
const char* getEmbeddedResource(const char* resourceName, int& size);

// The file name of one translation resource ("fr_xml" gives "fr.xml"); null for any
// other name.
const char* getEmbeddedResourceFileName(const char* resourceName);

// The resource names of the translation files, in the order of their file names.
std::vector<const char*> getEmbeddedResourceNames();

// The entry of `table` with exactly this resource name; null when there is none.
const EmbeddedResource* findEmbeddedResource(std::span<const EmbeddedResource> table,
                                             const char* resourceName);

// A block reached directly, not through the lookup by name.
struct EmbeddedBlock
{
    const char* data = nullptr;
    int size = 0;
};

// The temperament table: UTF-8 lines of a name and twelve offsets in cents.
EmbeddedBlock getTemperamentsCsv();

// The editor's logo, a 128 x 128 PNG.
EmbeddedBlock getLogoPng();
