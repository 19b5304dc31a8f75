#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

// JUCE's message manager for the whole suite: property files start timers, and the
// framework's singletons expect it to exist.
namespace
{
class JuceEnvironment : public ::testing::Environment
{
public:
    void SetUp() override { juce::MessageManager::getInstance(); }
    void TearDown() override { juce::MessageManager::deleteInstance(); }
};

const auto* const registered = ::testing::AddGlobalTestEnvironment(new JuceEnvironment);
} // namespace
