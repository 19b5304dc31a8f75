// orvanelle-demo-host PLUGIN SOUNDFONT SONG OUT.wav
//
// Loads a VST3 or LV2 bundle (absolute path) through JUCE's hosting classes, hands it a state
// naming the soundfont, in the sixteen-channel mode a General MIDI song needs, waits until the
// soundfont sounds and plays the Standard MIDI File through it into a 32-bit float WAV file.

#include "tools/demo-host/SongPlayer.h"
#include "tools/hosting/HostedPlugin.h"
#include "tools/hosting/PluginStateBytes.h"
#include "tools/hosting/SoundfontState.h"

#include <cmath>
#include <iostream>

namespace
{
// This rate and block size are used for loading the plug-in and for SongPlayer. The report below
// also writes "48000 Hz" literally.
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;
constexpr double loadTimeoutSeconds = 60.0;

juce::String decibels(double level)
{
    // 20·log10 of the level: a peak of 0.5 gives -6.0 dBFS. Zero and below print "silent", which
    // keeps log10 away from 0.
    return level > 0.0 ? juce::String(20.0 * std::log10(level), 1) + " dBFS" : "silent";
}

// Prints the message with the program's prefix and returns 1, which run passes on as the exit
// status.
int fail(const juce::String& text)
{
    std::cerr << "orvanelle-demo-host: " << text << std::endl;
    return 1;
}

int run(const juce::File& bundle, const juce::File& soundfontFile, const juce::File& songFile, const juce::File& output)
{
    // The song is read before the plug-in is loaded, so a bad MIDI file fails without starting a
    // host.
    const auto song = MidiFileReader::readFile(songFile.getFullPathName().toStdString());
    if (!song.ok())
        return fail(songFile.getFullPathName() + ": " + song.error);

    juce::String error;
    auto plugin = orvanelle::hosting::loadPlugin(bundle, sampleRate, blockSize, error);
    if (plugin == nullptr)
        return fail("cannot load " + bundle.getFullPathName() + ": " + error);
    const auto description = plugin->getPluginDescription();
    std::cout << "plug-in:   " << bundle.getFullPathName() << " ("
              << (description.pluginFormatName + " " + description.version).trim() << ")" << std::endl;

    // "mode" 1: every MIDI channel plays the preset its program changes choose.
    juce::NamedValueSet properties;
    properties.set("mode", 1);
    // Takes the plug-in's current state and adds the soundfont path and mode 1 to it.
    // setPluginState reports false when it has no way to pass a state for this format.
    const auto state = orvanelle::hosting::withSoundfont(orvanelle::hosting::getPluginState(*plugin),
                                                         soundfontFile.getFullPathName(), properties);
    if (!orvanelle::hosting::setPluginState(*plugin, state))
        return fail("no way to hand a state to a " + plugin->getPluginDescription().pluginFormatName + " plug-in");

    SongPlayer player(*plugin, sampleRate, blockSize);
    // A negative result means no sound came within loadTimeoutSeconds.
    const double waited = player.waitUntilSounding(loadTimeoutSeconds);
    if (waited < 0.0)
        return fail("the soundfont " + soundfontFile.getFullPathName() + " did not sound within "
                    + juce::String(loadTimeoutSeconds) + " s");
    std::cout << "soundfont: " << soundfontFile.getFullPathName() << " (sounding after "
              << juce::String(waited, 3) << " s of audio)" << std::endl;
    std::cout << "song:      " << songFile.getFullPathName() << " (" << song.song.events.size() << " events, "
              << juce::String(song.song.lengthSeconds, 1) << " s)" << std::endl;

    // Makes the output's folder so the WAV writer can open the file.
    output.getParentDirectory().createDirectory();
    const auto result = player.play(song.song, output.getFullPathName().toStdString());
    if (!result.error.empty())
        return fail(result.error);
    std::cout << "wrote      " << output.getFullPathName() << std::endl
              << "           " << juce::String(double(result.frames) / sampleRate, 1) << " s, 48000 Hz, stereo, 32-bit float;"
              << " peak " << decibels(result.peak) << ", rms " << decibels(result.rms) << ", "
              << result.clippedSamples << " samples at full scale" << std::endl;
    // A written file that holds only silence still counts as a failure.
    if (result.peak <= 0.0f)
        return fail("the song rendered silence");
    return 0;
}
} // namespace

int main(int argc, char* argv[])
{
    // A wrong argument count exits with 2, which keeps usage errors apart from run's failures,
    // which exit with 1.
    if (argc != 5)
    {
        std::cerr << "usage: orvanelle-demo-host PLUGIN.vst3|PLUGIN.lv2 SOUNDFONT SONG.mid OUT.wav\n";
        return 2;
    }
    // Kept alive for the whole run, because JUCE's hosting and the message loop that
    // waitUntilSounding pumps need it.
    const juce::ScopedJuceInitialiser_GUI juce;
    // Relative arguments are resolved against the working directory, and absolute ones are kept as
    // given.
    const auto file = [](const char* argument) { return juce::File::getCurrentWorkingDirectory().getChildFile(argument); };
    return run(file(argv[1]), file(argv[2]), file(argv[3]), file(argv[4]));
}
