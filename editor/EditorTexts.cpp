/*
 * Builds the editor's visible texts from plain values, so the text for each state can be tested
 * without a window. Every wording goes through translateText under the "PluginEditor" context. A
 * loading error is matched first against whole known English texts, then against two patterns that
 * carry a file name or an index. The title and info line choose among the loading, error,
 * installed and empty states.
 */
#include "editor/EditorTexts.h"

#include "editor/EditorColours.h"
#include "plugin/TranslationState.h"

#include <array>
#include <utility>

namespace
{
juce::String fileNameOf(const juce::String& path)
{
    // The name is cut after the last "/"; a path with no slash comes back whole.
    return path.fromLastOccurrenceOf("/", false, false);
}

juce::String withoutExtension(const juce::String& fileName)
{
    // A name that is all extension (".sf2") keeps it rather than becoming empty.
    const int dot = fileName.lastIndexOfChar('.');
    // Cutting happens only at a dot past the start: "a.b.sf2" gives "a.b", and a name without a
    // dot is returned as it is.
    return dot > 0 ? fileName.substring(0, dot) : fileName;
}
} // namespace

juce::String formatPresetLabel(int key, const std::string* name)
{
    // The key is split into its bank (key / 128) and number (key % 128); key 0 reads "000:000".
    const juce::String prefix = juce::String(key / 128).paddedLeft('0', 3) + ":"
                                + juce::String(key % 128).paddedLeft('0', 3);
    return prefix + " "
           + (name != nullptr ? juce::String::fromUTF8(name->c_str())
                              : translateText("PluginEditor", "(no preset)"));
}

juce::String translateLoadError(const juce::String& errorText)
{
    // One literal call per text, so that the translation coverage test sees each of them.
    const std::array<std::pair<const char*, juce::String>, 9> known{{
        {"cannot open the file", translateText("PluginEditor", "cannot open the file")},
        {"file recursion (#include)", translateText("PluginEditor", "file recursion (#include)")},
        {"not enough memory", translateText("PluginEditor", "not enough memory")},
        {"this is not a DLS file", translateText("PluginEditor", "this is not a DLS file")},
        {"invalid header", translateText("PluginEditor", "invalid header")},
        {"corrupted file (sdta)", translateText("PluginEditor", "corrupted file (sdta)")},
        {"corrupted file (pdta)", translateText("PluginEditor", "corrupted file (pdta)")},
        {"too many soundfonts are still playing, try again in a moment",
         translateText("PluginEditor", "too many soundfonts are still playing, try again in a moment")},
        {"file not found", translateText("PluginEditor", "file not found")},
    }};
    // Exact matches are tried before the patterns, so a bare known text is never taken apart.
    for (const auto& [source, translation] : known)
        if (errorText == source)
            return translation;

    const juce::String openPrefix = "cannot open the file ";
    // For example, "cannot open the file x.sf2" becomes the translated pattern with "x.sf2" in
    // place of %1.
    if (errorText.startsWith(openPrefix))
        return translateText("PluginEditor", "cannot open the file %1")
            .replace("%1", errorText.substring(openPrefix.length()));

    const juce::String indexPrefix = "invalid ", indexSuffix = " index";
    // The length check keeps the prefix and suffix from overlapping. "invalid index" starts with
    // "invalid " and ends with " index", but it is 13 characters against the 14 they need
    // together, so it is left alone. "invalid preset index" gives "preset" for %1.
    if (errorText.length() >= indexPrefix.length() + indexSuffix.length() && errorText.startsWith(indexPrefix)
        && errorText.endsWith(indexSuffix))
        return translateText("PluginEditor", "invalid %1 index")
            .replace("%1", errorText.substring(indexPrefix.length(), errorText.length() - indexSuffix.length()));

    // An unknown error is shown untranslated rather than dropped.
    return errorText;
}

juce::String formatStatusText(int voices, float cpuLoad)
{
    // roundToInt rounds halves to even: a load of 0.125 shows 12.
    return translateText("PluginEditor", "Voices: %1").replace("%1", juce::String(voices)) + "    "
           + translateText("PluginEditor", "CPU: %1 %").replace("%1", juce::String(juce::roundToInt(100.0f * cpuLoad)));
}

juce::String makeSoundfontTitle(bool installed, const juce::String& infoName, const juce::String& path)
{
    if (installed)
    {
        // The soundfont's own name is trimmed first, so a name of only spaces falls back to the
        // file name.
        const juce::String name = infoName.trim();
        return name.isNotEmpty() ? name : withoutExtension(fileNameOf(path));
    }
    // Without an installed soundfont, the file name keeps its extension.
    if (path.isNotEmpty())
        return fileNameOf(path);
    return translateText("PluginEditor", "No soundfont");
}

InfoLine makeInfoLine(bool loading, const juce::String& errorText, bool installed, const juce::String& path)
{
    // Loading wins over any error or path left from before.
    if (loading)
        return {translateText("PluginEditor", "Loading..."), editorColours::accent};
    // With no error, an installed soundfont shows its path; otherwise the hint is shown.
    if (errorText.isEmpty())
        return {installed ? path : translateText("PluginEditor", "Open a soundfont or drop it here"),
                editorColours::secondaryText};
    juce::String text = translateText("PluginEditor", "Cannot read the soundfont: %1")
                            .replace("%1", translateLoadError(errorText));
    // The path, when there is one, follows the translated error in parentheses.
    if (path.isNotEmpty())
        text << " (" << path << ")";
    return {text, editorColours::errorText};
}
