/*
 * Rewrites a serialized value tree so that its Soundfont child names a file path and holds no
 * stored bytes, sets any given top-level properties, and serializes the tree again.
 */
#include "tools/hosting/SoundfontState.h"

namespace orvanelle::hosting
{
juce::MemoryBlock withSoundfont(const juce::MemoryBlock& state, const juce::String& path,
                                const juce::NamedValueSet& properties)
{
    const juce::Identifier rootType{"OrvanellePlugin"};
    const juce::Identifier soundfontType{"Soundfont"};

    auto root = juce::ValueTree::readFromData(state.getData(), state.getSize());
    // Unreadable data, or a root of another type, is replaced by a fresh root at version 1, so the
    // earlier content is dropped.
    if (!root.isValid() || root.getType() != rootType)
    {
        root = juce::ValueTree(rootType);
        root.setProperty("version", 1, nullptr);
    }
    for (const auto& property : properties)
        root.setProperty(property.name, property.value, nullptr);
    auto soundfont = root.getOrCreateChildWithName(soundfontType, nullptr);
    soundfont.setProperty("path", path, nullptr);
    soundfont.setProperty("stored", false, nullptr);
    soundfont.removeProperty("content", nullptr);

    juce::MemoryOutputStream stream;
    root.writeToStream(stream);
    return stream.getMemoryBlock();
}
} // namespace orvanelle::hosting
