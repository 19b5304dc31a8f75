#include "editor/InterfaceTypeface.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
struct Candidate
{
    const char* family;
    const char* regularFile;
    const char* boldFile; // empty when the family has no bold collection
};

// In order of preference; each covers every script of the built-in languages.
constexpr Candidate candidates[] = {
    {"Noto Sans CJK JP", "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc",
     "/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc"},
    {"Source Han Sans", "", ""},
    {"WenQuanYi Zen Hei", "/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc", ""},
    {"WenQuanYi Micro Hei", "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc", ""},
};

juce::Typeface::Ptr loadScannedFace(const juce::String& family, const juce::String& style)
{
    if (!juce::Font::findAllTypefaceStyles(family).contains(style))
        return nullptr;
    return juce::Typeface::createSystemTypefaceFor(juce::Font(family, style, 12.0f));
}

// The first face of a font file or collection; null when the file is missing or unreadable.
juce::Typeface::Ptr loadFaceFromFile(const char* path)
{
    if (*path == '\0')
        return nullptr;
    juce::MemoryBlock data;
    if (!juce::File(path).loadFileAsData(data) || data.isEmpty())
        return nullptr;
    juce::Typeface::Ptr face = juce::Typeface::createSystemTypefaceFor(data.getData(), data.getSize());
    return face != nullptr && face->getName().isNotEmpty() ? face : nullptr;
}
} // namespace

InterfaceTypeface::InterfaceTypeface()
{
    const juce::StringArray scanned = juce::Font::findAllTypefaceNames();
    for (const Candidate& candidate : candidates)
    {
        if (scanned.contains(candidate.family))
        {
            regular = loadScannedFace(candidate.family, "Regular");
            bold = loadScannedFace(candidate.family, "Bold");
        }
        if (regular == nullptr)
        {
            regular = loadFaceFromFile(candidate.regularFile);
            bold = regular != nullptr ? loadFaceFromFile(candidate.boldFile) : nullptr;
        }
        if (regular != nullptr)
            break;
    }
    if (regular != nullptr)
        juce::LookAndFeel::getDefaultLookAndFeel().setDefaultSansSerifTypeface(regular);
}

InterfaceTypeface::~InterfaceTypeface()
{
    if (regular != nullptr)
        juce::LookAndFeel::getDefaultLookAndFeel().setDefaultSansSerifTypeface(nullptr);
}

juce::Font InterfaceTypeface::makeFont(float height, bool useBold) const
{
    if (!useBold)
        return juce::Font(height);
    if (bold != nullptr)
        return juce::Font(bold).withHeight(height);
    // Without a bold member the regular face stands in: a bold font of the default family
    // would be looked up by name and miss a face loaded from a file.
    return regular != nullptr ? juce::Font(height) : juce::Font(height, juce::Font::bold);
}

juce::String InterfaceTypeface::getFamilyName() const
{
    return regular != nullptr ? regular->getName() : juce::String();
}
