#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <vector>

// The temperaments that the "temperament" parameter chooses from.
struct Temperament
{
    juce::String name;
    // Deviations in cents from equal temperament of C, C#, D, ... B.
    std::array<float, 12> offsets{};
};

// The table: "Equal" first, then one row per valid line of the built-in temperament
// text. Built on the first call from any thread, read-only afterwards.
const std::vector<Temperament>& getTemperaments();

// The name a user sees for one row: row 0 in the current language, the others as they
// stand, an empty string for an index outside the table.
juce::String getTemperamentName(size_t index);

// The table for a temperament text: "Equal", then each line of exactly 13
// comma-separated fields (a name and 12 offsets, a field that is no number reading as
// 0); other lines are skipped.
std::vector<Temperament> makeTemperamentTable(const juce::String& text);
