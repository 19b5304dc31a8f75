#pragma once

#include <juce_core/juce_core.h>

namespace orvanelle::testhost
{
// Collects the outcome of a run of checks: every failure is printed as it happens, and
// the run fails when any did.
class CheckReport
{
public:
    bool expect(bool condition, const juce::String& what);
    void note(const juce::String& text) const;
    bool passed() const { return failures == 0; }
    int failureCount() const { return failures; }

private:
    int failures = 0;
};
} // namespace orvanelle::testhost
