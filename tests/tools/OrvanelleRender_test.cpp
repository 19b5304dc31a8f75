// The built orvanelle-render program: it loads every soundfont format through the plug-in's
// loader and says why a soundfont could not be read.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include <sndfile.h>

#include "tests/support/ExternalTools.h"
#include "tests/support/SampleFileWriter.h"
#include "tests/support/SmfBuilder.h"
#include "tests/support/TestPaths.h"
#include "tests/support/TextFiles.h"

namespace
{
#ifdef ORVANELLE_RENDER_TOOL
using externaltools::shellQuote;

// Builds one shell command from the tool's path and the three paths, in the order soundfont, song,
// output. 2>&1 folds the tool's error stream into the returned text, so tests can search its
// messages. The exit status comes back through status.
std::string runRender(const std::filesystem::path& soundfont, const std::filesystem::path& midi,
                      const std::filesystem::path& wav, int& status)
{
    // Each path is shell-quoted so that a space in a temporary folder name cannot split it into
    // two arguments.
    return externaltools::run(std::string(ORVANELLE_RENDER_TOOL) + " " + shellQuote(soundfont.string()) + " "
                                  + shellQuote(midi.string()) + " " + shellQuote(wav.string()) + " 2>&1",
                              status);
}

// One note of half a second at 120 beats per minute.
std::filesystem::path writeSong(const std::filesystem::path& folder)
{
    SmfTrackBuilder track;
    // 0x90 is a note-on on the first channel for key 69 at velocity 100, and 0x80 is the matching
    // note-off. The note-off comes 240 ticks later, which is half a quarter note at 480 ticks per
    // quarter.
    track.event(0, {0x90, 69, 100}).event(240, {0x80, 69, 0}).endOfTrack();
    const std::vector<uint8_t> bytes = buildSmf(0, 480, {track});
    const auto path = folder / "note.mid";
    // The temporary stream closes at the end of this statement, which flushes the bytes before the
    // path is handed to the tool.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return path;
}

// Returns -1 when libsndfile cannot open the file, so a missing output fails any positive
// threshold. Otherwise it returns the largest absolute sample over all channels.
float peakOfWav(const std::filesystem::path& path)
{
    SF_INFO info = {};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (!file)
        return -1.0f;
    // sf_readf_float reads interleaved frames, so the buffer needs frames times channels floats.
    std::vector<float> frames(size_t(info.frames) * size_t(info.channels));
    sf_readf_float(file, frames.data(), info.frames);
    sf_close(file);
    float peak = 0.0f;
    for (float x : frames)
        peak = std::max(peak, std::fabs(x));
    return peak;
}

TEST(OrvanelleRender, RendersAnSfzInstrumentAndReportsItsFigures)
{
    const auto folder = testpaths::freshTempFolder("OrvanelleRender_sfz");
    std::vector<int32_t> sine;
    // Each sine period is 100 samples long and the peak is 20000 of 32767, about 0.61 of full
    // scale; 4410 samples make 44.1 periods.
    for (int i = 0; i < 4410; ++i)
        sine.push_back(leftJustified16(int16_t(std::lround(20000.0 * std::sin(2.0 * M_PI * i / 100.0)))));
    ASSERT_TRUE(SampleFileWriter(SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1).intFrames(sine).writeFile(folder / "sine.wav"));
    // The loop from 0 to 4399 spans 4400 samples, exactly 44 periods, so it joins without a step.
    // Its key centre 69 matches the song's note, so the note plays at the sample's own pitch.
    const auto sfz = testfiles::writeTextFile(
        folder / "sine.sfz",
        "<region> sample=sine.wav pitch_keycenter=69 loop_mode=loop_continuous loop_start=0 loop_end=4399\n");

    int status = -1;
    const std::string output = runRender(sfz, writeSong(folder), folder / "out.wav", status);
    EXPECT_EQ(status, 0) << output;
    EXPECT_NE(output.find("realtime factor: "), std::string::npos) << output;
    // The song holds one note, so exactly one voice should have sounded at once.
    EXPECT_NE(output.find("peak voices: 1\n"), std::string::npos) << output;
    EXPECT_GT(peakOfWav(folder / "out.wav"), 0.05f);
}

TEST(OrvanelleRender, PrintsTheLoadersErrorText)
{
    const auto folder = testpaths::freshTempFolder("OrvanelleRender_missing");
    const auto missing = folder / "missing.sfz";
    int status = -1;
    const std::string output = runRender(missing, writeSong(folder), folder / "out.wav", status);
    // A soundfont that cannot be read ends the tool with status 1. Its message wraps the loader's
    // own text, and both parts name the path.
    EXPECT_EQ(status, 1);
    EXPECT_NE(output.find("cannot read the soundfont " + missing.string() + ": cannot open the file "
                          + missing.string() + "\n"),
              std::string::npos)
        << output;
}
#endif
} // namespace
