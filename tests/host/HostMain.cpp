// A test host on JUCE's hosting classes for the built VST3 and LV2 plug-ins.
//
//   orvanelle-test-host describe BUNDLE   prints the buses and parameters
//   orvanelle-test-host check BUNDLE      checks buses, parameters, rendering, automation
//                                         and state; exits non-zero on any failure
//   orvanelle-test-host lv2-state BUNDLE SOUNDFONT OUT.ttl
//                                         writes a state for jalv -l that plays SOUNDFONT
//   orvanelle-test-host editor BUNDLE PNG   opens the editor in a window on the X display,
//                                         writes a screenshot to PNG and closes it; exits
//                                         non-zero unless the editor was shown painted
//   orvanelle-test-host session BUNDLE SOUNDFONT FOLDER   uses the editor in a real window:
//                                         drops, presets, keyboard and modes, with a
//                                         screenshot of each step in FOLDER

#include "tests/host/EditorSession.h"
#include "tests/host/EditorWindowCheck.h"
#include "tools/hosting/HostedPlugin.h"
#include "tests/host/Lv2StateFile.h"
#include "tests/host/PluginChecks.h"

#include <juce_events/juce_events.h>

#include <iostream>

namespace
{
using namespace orvanelle::testhost;
using namespace orvanelle::hosting;

constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;

int usage()
{
    std::cerr << "usage: orvanelle-test-host describe|check BUNDLE\n"
                 "       orvanelle-test-host lv2-state BUNDLE SOUNDFONT OUT.ttl\n"
                 "       orvanelle-test-host editor BUNDLE PNG\n"
                 "       orvanelle-test-host session BUNDLE SOUNDFONT FOLDER\n"
                 "(BUNDLE: absolute path of a .vst3 or .lv2)\n";
    return 2;
}

std::unique_ptr<juce::AudioPluginInstance> load(const juce::File& bundle)
{
    juce::String error;
    auto plugin = loadPlugin(bundle, sampleRate, blockSize, error);
    if (plugin == nullptr)
        std::cerr << "cannot load " << bundle.getFullPathName() << ": " << error << "\n";
    return plugin;
}

int describe(const juce::File& bundle)
{
    auto plugin = load(bundle);
    if (plugin == nullptr)
        return 1;
    describePlugin(*plugin);
    return 0;
}

int check(const juce::File& bundle)
{
    auto plugin = load(bundle);
    auto other = load(bundle);
    if (plugin == nullptr || other == nullptr)
        return 1;

    CheckReport report;
    checkBuses(*plugin, report);
    checkParameters(*plugin, report);
    checkRendering(*plugin, report);
    checkStateRoundTrip(*plugin, *other, report);
    plugin.reset();
    other.reset();

    std::cout << (report.passed() ? "all checks passed" : juce::String(report.failureCount()) + " checks failed")
              << " for " << bundle.getFileName() << std::endl;
    return report.passed() ? 0 : 1;
}
int editor(const juce::File& bundle, const juce::File& screenshot)
{
    auto plugin = load(bundle);
    if (plugin == nullptr)
        return 1;
    const bool shown = checkEditorWindow(*plugin, screenshot);
    plugin.reset();
    std::cout << (shown ? "editor shown and closed" : "editor not shown") << " for " << bundle.getFileName()
              << std::endl;
    return shown ? 0 : 1;
}

int session(const juce::File& bundle, const juce::File& soundfont, const juce::File& folder)
{
    auto plugin = load(bundle);
    if (plugin == nullptr)
        return 1;
    CheckReport report;
    runEditorSession(*plugin, soundfont, folder, report);
    plugin.reset();
    std::cout << (report.passed() ? "session passed" : juce::String(report.failureCount()) + " checks failed")
              << " for " << bundle.getFileName() << std::endl;
    return report.passed() ? 0 : 1;
}
} // namespace

int main(int argc, char* argv[])
{
    if (argc < 3)
        return usage();
    const juce::String command(argv[1]);
    const juce::String path(argv[2]);
    if (!juce::File::isAbsolutePath(path))
        return usage();

    const juce::ScopedJuceInitialiser_GUI juce;
    const juce::File bundle(path);
    if (command == "lv2-state" && argc == 5)
        return writeLv2StateFile(bundle, juce::File::getCurrentWorkingDirectory().getChildFile(argv[3]),
                                 juce::File::getCurrentWorkingDirectory().getChildFile(argv[4]));
    if (command == "session" && argc == 5)
        return session(bundle, juce::File::getCurrentWorkingDirectory().getChildFile(argv[3]),
                       juce::File::getCurrentWorkingDirectory().getChildFile(argv[4]));
    if (command == "editor" && argc == 4)
        return editor(bundle, juce::File::getCurrentWorkingDirectory().getChildFile(argv[3]));
    if (argc != 3)
        return usage();
    if (command == "describe")
        return describe(bundle);
    if (command == "check")
        return check(bundle);
    return usage();
}
