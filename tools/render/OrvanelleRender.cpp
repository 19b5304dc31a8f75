// orvanelle-render SOUNDFONT MIDIFILE OUT.wav [--rate 48000] [--polyphony N] [--gain DB]
//                  [--no-effects] [--block FRAMES]
// Plays a Standard MIDI File through the synthesiser offline into a 32-bit float stereo WAV
// file and prints the timing figures to standard error.
#include <chrono>
#include <cstdio>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "soundfont/SynthSoundfontFile.h"
#include "synth/SynthTables.h"
#include "tools/render/MidiFileReader.h"
#include "tools/render/RenderOptions.h"
#include "tools/render/SongRenderer.h"
#include "tools/render/WavFileWriter.h"

namespace
{
// The plug-in's loader and its default-modulator set, so that every format renders as it plays.
constexpr int defaultModulatorSet = 1;

// Turns an exception thrown while loading into a null result with the exception's message in
// error, so main handles both kinds of failure alike.
std::shared_ptr<const SynthSoundfontFile> loadSoundfont(const std::string& path, std::string& error)
{
    try
    {
        return SynthSoundfontFile::loadFromFile(path, error, defaultModulatorSet);
    }
    catch (const std::exception& failure)
    {
        // The SFZ side may throw on a name it cannot convert.
        error = failure.what();
        return nullptr;
    }
}
} // namespace

int main(int argc, char** argv)
{
    // argv[0] is dropped. A usage error prints the message and the usage text and exits with 2;
    // every other failure below exits with 1.
    const RenderOptionsResult parsed = parseRenderOptions(std::vector<std::string>(argv + 1, argv + argc));
    if (!parsed.ok())
    {
        std::fprintf(stderr, "orvanelle-render: %s\n%s", parsed.error.c_str(), renderUsage);
        return 2;
    }
    const RenderOptions& options = parsed.options;

    // The MIDI file is read and checked before the soundfont is loaded, so a bad song fails
    // without paying for the load.
    const MidiFileReadResult song = MidiFileReader::readFile(options.midiPath);
    if (!song.ok())
    {
        std::fprintf(stderr, "orvanelle-render: %s: %s\n", options.midiPath.c_str(), song.error.c_str());
        return 1;
    }

    // Only the soundfont load is timed here; the render time comes from the renderer's statistics.
    const auto loadStart = std::chrono::steady_clock::now();
    std::string error;
    std::shared_ptr<const SynthSoundfontFile> soundfont = loadSoundfont(options.soundfontPath, error);
    const double loadSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - loadStart).count();
    if (!soundfont)
    {
        std::fprintf(stderr, "orvanelle-render: cannot read the soundfont %s: %s\n", options.soundfontPath.c_str(),
                     error.c_str());
        return 1;
    }

    WavFileWriter wav;
    // The output is opened before any rendering, so an unwritable path fails early.
    if (!wav.open(options.outputPath, options.rate, error))
    {
        std::fprintf(stderr, "orvanelle-render: %s\n", error.c_str());
        return 1;
    }

    // The synthesis tables are set up before the renderer is constructed.
    initSynthTables();
    SongRenderer::Settings settings;
    settings.rate = options.rate;
    settings.polyphony = options.polyphony;
    settings.gainDb = options.gainDb;
    settings.effects = options.effects;
    settings.blockFrames = options.blockFrames;
    auto renderer = std::make_unique<SongRenderer>(soundfont, settings);

    SongRenderer::Statistics statistics;
    // Each rendered block goes straight to the WAV writer, and the writer's result becomes the
    // callback's result.
    const bool rendered = renderer->render(
        song.song, [&wav](const float* l, const float* r, int frames) { return wav.write(l, r, frames); },
        statistics);
    // A failed render and a failed close are both reported as a write failure.
    if (!rendered || !wav.close())
    {
        std::fprintf(stderr, "orvanelle-render: cannot write %s\n", options.outputPath.c_str());
        return 1;
    }

    // Example: 480000 frames at 48000 Hz are 10 audio seconds; rendered in 2 seconds, that is a
    // realtime factor of 5. A render time of 0 prints a factor of 0.
    const double audioSeconds = double(statistics.frames) / options.rate;
    const double factor = statistics.renderSeconds > 0.0 ? audioSeconds / statistics.renderSeconds : 0.0;
    std::fprintf(stderr,
                 "audio seconds: %.3f\nrender seconds: %.3f\nrealtime factor: %.2f\n"
                 "mean voices: %.1f\npeak voices: %d\nload seconds: %.3f\n",
                 audioSeconds, statistics.renderSeconds, factor, statistics.meanVoices, statistics.peakVoices,
                 loadSeconds);
    return 0;
}
