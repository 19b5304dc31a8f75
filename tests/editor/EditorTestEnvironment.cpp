#include "plugin/TranslationState.h"
#include "tests/support/ScopedSettingsHome.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

// The whole suite runs on the message thread of a GUI initialiser, with the settings file in
// a temporary home and the interface in English unless a test chooses a language.
namespace
{
class EditorEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        home = std::make_unique<ScopedSettingsHome>("editor_tests");
        gui = std::make_unique<juce::ScopedJuceInitialiser_GUI>();
        setLanguage("en");
    }

    void TearDown() override
    {
        gui.reset();
        home.reset();
    }

private:
    std::unique_ptr<ScopedSettingsHome> home;
    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> gui;
};

const auto* const registered = ::testing::AddGlobalTestEnvironment(new EditorEnvironment);
} // namespace
