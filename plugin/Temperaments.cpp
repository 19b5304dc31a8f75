/*
 * Builds the temperament table from text and serves one lazily built copy of it; only row 0's name
 * goes through the translation layer, the other names come from the text.
 */
#include "plugin/Temperaments.h"

#include "plugin/EmbeddedResources.h"
#include "plugin/TranslationState.h"

std::vector<Temperament> makeTemperamentTable(const juce::String& text)
{
    std::vector<Temperament> table;
    // Row 0 is always equal temperament with all twelve offsets zero, so an empty or unreadable
    // text still gives a one-row table.
    table.push_back({"Equal", {}});

    juce::StringArray lines;
    lines.addLines(text);
    for (const juce::String& line : lines)
    {
        juce::StringArray fields;
        fields.addTokens(line, ",", "");
        if (fields.size() != 13)
            continue;
        Temperament row{fields[0], {}};
        // Field k + 1 holds the offset of pitch class k, so field 1 is C and field 12 is B.
        for (size_t k = 0; k < row.offsets.size(); ++k)
            row.offsets[k] = static_cast<float>(fields[static_cast<int>(k) + 1].getDoubleValue());
        table.push_back(row);
    }
    return table;
}

const std::vector<Temperament>& getTemperaments()
{
    // The lambda runs only once; C++ makes the initialisation of a function-local static safe when
    // several threads make the first call together.
    static const std::vector<Temperament> table = [] {
        const EmbeddedBlock csv = getTemperamentsCsv();
        return makeTemperamentTable(csv.size > 0 ? juce::String::fromUTF8(csv.data, csv.size)
                                                 : juce::String());
    }();
    return table;
}

juce::String getTemperamentName(size_t index)
{
    if (index == 0)
        return translateText("PluginProcessor", "Equal", "Equal musical temperament");
    const std::vector<Temperament>& table = getTemperaments();
    return index < table.size() ? table[index].name : juce::String();
}
