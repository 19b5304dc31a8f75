/*
 * Counts failed expectations and prints each failure as it happens; expect returns the condition
 * so callers can branch on it.
 */
#include "tests/host/CheckReport.h"

#include <iostream>

namespace orvanelle::testhost
{
bool CheckReport::expect(bool condition, const juce::String& what)
{
    if (!condition)
    {
        ++failures;
        std::cout << "FAIL: " << what << std::endl;
    }
    return condition;
}

void CheckReport::note(const juce::String& text) const
{
    std::cout << text << std::endl;
}
} // namespace orvanelle::testhost
