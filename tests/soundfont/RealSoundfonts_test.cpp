/*
 * Loads real soundfonts through the SF2 reader and checks them against known counts and against
 * the preset list printed by an external synthesizer. It then compares an SF3 converted from an
 * SF2 with its source, and a load from memory with a load from the file. loadFile wraps opening
 * and loading. It records failures without stopping the test and returns null, so each caller
 * asserts on the result. The comparison helpers walk presets or instruments zone by zone and stop
 * at the first difference.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "soundfont/SynthSoundfontFile.h"
#include "tests/support/ExternalTools.h"
#include "tests/support/TestPaths.h"

namespace
{
std::unique_ptr<SynthSoundfontFile> loadFile(const std::filesystem::path& path)
{
    // The source is local and is destroyed on return, while the model returned from it lives on in
    // the caller.
    Sf2Reader::FileSource source(path);
    EXPECT_TRUE(source.isOpen()) << path;
    std::string error;
    auto model = SynthSoundfontFile::loadSf2(source, error);
    EXPECT_TRUE(model) << path << ": " << error;
    return model;
}

int modulatorCount(const ISynthInstPrst& element)
{
    // Counts the global zone's modulators as well as those of every ordinary zone.
    int count = element.globalZone()->modulatorCount();
    for (int z = 0; z < element.zoneCount(); ++z)
        count += element.zone(z)->modulatorCount();
    return count;
}

struct RealFile
{
    const char* path;
    int presets;
    int instruments;
    int samples;
    int modulators; // imod and pmod records without the terminal ones
    // Lets gtest print the path instead of raw struct bytes when a parameter fails.
    friend void PrintTo(const RealFile& file, std::ostream* out) { *out << file.path; }
};

class RealSoundfont : public testing::TestWithParam<RealFile>
{
};

TEST_P(RealSoundfont, LoadsCompletelyWithFluidSynthsPresetList)
{
    const RealFile& file = GetParam();
    auto model = loadFile(file.path);
    ASSERT_TRUE(model);
    EXPECT_EQ(model->presetCount(), file.presets);
    EXPECT_EQ(model->instrumentCount(), file.instruments);
    EXPECT_EQ(model->sampleCount(), file.samples);
    EXPECT_FALSE(model->getInfo("INAM").empty());

    // Instrument and preset modulators are summed into one total. Each instrument zone's generator
    // 53 value must be below the sample count, and each preset zone's generator 41 value must be
    // below the instrument count.
    int modulators = 0;
    for (int i = 0; i < model->instrumentCount(); ++i)
    {
        const ISynthInstPrst& instrument = *model->instrument(i);
        modulators += modulatorCount(instrument);
        for (int z = 0; z < instrument.zoneCount(); ++z)
            EXPECT_LT(instrument.zone(z)->generatorValues()[53].asUnsigned16(), file.samples);
    }
    for (int p = 0; p < model->presetCount(); ++p)
    {
        const ISynthInstPrst& preset = *model->preset(p);
        modulators += modulatorCount(preset);
        for (int z = 0; z < preset.zoneCount(); ++z)
            EXPECT_LT(preset.zone(z)->generatorValues()[41].asUnsigned16(), file.instruments);
    }
    EXPECT_EQ(modulators, file.modulators);

    for (int s = 0; s < model->sampleCount(); ++s)
    {
        int length = 0;
        int16_t* data16 = nullptr;
        uint8_t* data24 = nullptr;
        // Every sample must yield data, and the length filled in must equal the length its header
        // reports.
        model->sample(s)->getData(length, data16, data24, false);
        EXPECT_GT(length, 0) << "sample " << s;
        EXPECT_EQ(static_cast<uint32_t>(length), model->sample(s)->length()) << "sample " << s;
    }

    std::vector<externaltools::PresetLine> ours;
    for (int p = 0; p < model->presetCount(); ++p)
        ours.push_back({model->preset(p)->bank(), model->preset(p)->presetNumber(), model->getPresetName(p)});
    // The sort key is bank * 128 + program, so bank 1 program 0 sorts as 128, after bank 0 program
    // 127. The sort is stable, so equal keys keep their file order as the external list is
    // compared.
    std::stable_sort(ours.begin(), ours.end(),
                     [](const auto& a, const auto& b) { return a.bank * 128 + a.program < b.bank * 128 + b.program; });
    const auto theirs = externaltools::fluidSynthPresets(file.path);
    ASSERT_FALSE(theirs.empty()) << "fluidsynth listed no presets";
    EXPECT_EQ(ours, theirs);
}

// Each entry gives the path and then the expected preset, instrument, sample and modulator counts.
// Tests are named by index because a path is not a valid test name.
INSTANTIATE_TEST_SUITE_P(DebianSoundfonts, RealSoundfont,
                         testing::Values(RealFile{testpaths::timGm6mb(), 136, 210, 520, 455},
                                         RealFile{testpaths::fluidR3MonoSf3(), 197, 203, 1037, 389},
                                         RealFile{testpaths::museScoreLiteSf3(), 311, 205, 1254, 1754}),
                         [](const auto& info) { return std::to_string(info.index); });

void expectSameZone(const ISynthZone& a, const ISynthZone& b, const std::string& where)
{
    // Flags are asserted equal first, so values are compared only where both zones set the
    // generator. An unset slot's value is not compared.
    for (int g = 0; g < kGeneratorCount; ++g)
    {
        ASSERT_EQ(a.generatorFlags()[g], b.generatorFlags()[g]) << where << " generator " << g;
        if (a.generatorFlags()[g])
        {
            ASSERT_EQ(a.generatorValues()[g].asUnsigned32(), b.generatorValues()[g].asUnsigned32())
                << where << " generator " << g;
        }
    }
    ASSERT_EQ(a.modulatorCount(), b.modulatorCount()) << where;
    for (int m = 0; m < a.modulatorCount(); ++m)
        ASSERT_EQ(*a.modulator(m), *b.modulator(m)) << where << " modulator " << m;
}

void expectSameElements(const SynthSoundfontFile& a, const SynthSoundfontFile& b, bool presets)
{
    // presets chooses between the preset and instrument lists, so one walk serves both.
    const int count = presets ? a.presetCount() : a.instrumentCount();
    ASSERT_EQ(count, presets ? b.presetCount() : b.instrumentCount());
    for (int i = 0; i < count; ++i)
    {
        const ISynthInstPrst& x = *(presets ? a.preset(i) : a.instrument(i));
        const ISynthInstPrst& y = *(presets ? b.preset(i) : b.instrument(i));
        const std::string where = (presets ? "preset " : "instrument ") + std::to_string(i);
        ASSERT_EQ(x.presetNumber(), y.presetNumber()) << where;
        ASSERT_EQ(x.bank(), y.bank()) << where;
        ASSERT_EQ(x.zoneCount(), y.zoneCount()) << where;
        expectSameZone(*x.globalZone(), *y.globalZone(), where + " global zone");
        for (int z = 0; z < x.zoneCount(); ++z)
            expectSameZone(*x.zone(z), *y.zone(z), where + " zone " + std::to_string(z));
    }
    // Preset names are compared last, after the whole structure has matched.
    for (int i = 0; presets && i < count; ++i)
        EXPECT_EQ(a.getPresetName(i), b.getPresetName(i));
}

// The SF3 that sf3convert makes from an SF2 file has the same structure, and its decoded
// samples are the originals up to the codec's error (and a gain the converter may apply).
TEST(RealSoundfonts, Sf3MadeBySf3convertMatchesItsSf2)
{
    const auto folder = testpaths::freshTempFolder("Sf3convert");
    const auto sf3Path = folder / "TimGM6mb.sf3";
    int status = 0;
    // The converter must be found on the PATH. Its output is discarded, and only its exit status
    // is checked.
    externaltools::run("sf3convert -z " + externaltools::shellQuote(testpaths::timGm6mb()) + " "
                           + externaltools::shellQuote(sf3Path.string()) + " >/dev/null 2>&1",
                       status);
    ASSERT_EQ(status, 0) << "sf3convert failed";
    auto sf2 = loadFile(testpaths::timGm6mb());
    auto sf3 = loadFile(sf3Path);
    ASSERT_TRUE(sf2 && sf3);

    expectSameElements(*sf2, *sf3, false);
    expectSameElements(*sf2, *sf3, true);
    ASSERT_EQ(sf2->sampleCount(), sf3->sampleCount());
    // Energies and errors are summed over every compared sample to give one signal-to-noise ratio
    // at the end.
    double totalEnergy = 0, totalError = 0;
    for (int s = 0; s < sf2->sampleCount(); ++s)
    {
        const ISynthSample& x = *sf2->sample(s);
        const ISynthSample& y = *sf3->sample(s);
        const std::string where = "sample " + std::to_string(s);
        ASSERT_EQ(x.length(), y.length()) << where;
        EXPECT_EQ(x.sampleRate(), y.sampleRate()) << where;
        EXPECT_EQ(x.loopStart(), y.loopStart()) << where;
        EXPECT_EQ(x.loopEnd(), y.loopEnd()) << where;
        EXPECT_EQ(x.rootKey(), y.rootKey()) << where;
        EXPECT_EQ(x.pitchCorrection(), y.pitchCorrection()) << where;
        EXPECT_EQ(x.sampleType(), y.sampleType()) << where;
        EXPECT_EQ(x.sampleLink(), y.sampleLink()) << where;

        int length = 0, decodedLength = 0;
        int16_t *original = nullptr, *decoded = nullptr;
        uint8_t* unused = nullptr;
        x.getData(length, original, unused, false);
        y.getData(decodedLength, decoded, unused, false);
        ASSERT_EQ(length, decodedLength) << where;
        // Error after the best gain, relative to the original's energy.
        double cross = 0, decodedEnergy = 0, energy = 0;
        for (int i = 0; i < length; ++i)
        {
            cross += static_cast<double>(original[i]) * decoded[i];
            decodedEnergy += static_cast<double>(decoded[i]) * decoded[i];
            energy += static_cast<double>(original[i]) * original[i];
        }
        // A sample is skipped when its mean square is below 1000. For example, a 100-frame sample
        // is skipped when its total energy is under 100000, since gain and correlation mean little
        // there.
        if (energy < 1e3 * length) // near silence: nothing to compare
            continue;
        // The least-squares gain that best scales the decoded data onto the original is cross
        // divided by decoded energy. It is 0 when the decoded data has no energy.
        const double gain = decodedEnergy > 0 ? cross / decodedEnergy : 0;
        double error = 0;
        for (int i = 0; i < length; ++i)
            error += std::pow(original[i] - gain * decoded[i], 2);
        // Noisy drum samples lose much to the codec, but still follow the original closely.
        EXPECT_GT(cross / std::sqrt(energy * decodedEnergy), 0.5) << where;
        // The normalized correlation above must exceed 0.5, and the best-fit gain must lie within
        // 0.25 of unity.
        EXPECT_NEAR(gain, 1.0, 0.25) << where;
        totalEnergy += energy;
        totalError += error;
    }
    // The ratio is signal energy over error energy in decibels. Total energy 100 times the total
    // error gives 20 dB, above the 15 dB floor.
    EXPECT_GT(10 * std::log10(totalEnergy / totalError), 15.0); // about 20 dB from sf3convert's default quality
}

TEST(RealSoundfonts, LoadingFromMemoryEqualsLoadingTheFile)
{
    // The whole file is read into a string, so the memory source sees exactly the bytes the file
    // source reads.
    std::ifstream in(testpaths::timGm6mb(), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Sf2Reader::MemorySource source(bytes.data(), bytes.size());
    std::string error;
    auto fromMemory = SynthSoundfontFile::loadSf2(source, error);
    auto fromFile = loadFile(testpaths::timGm6mb());
    ASSERT_TRUE(fromMemory && fromFile) << error;
    EXPECT_EQ(fromMemory->getInfoTexts(), fromFile->getInfoTexts());
    EXPECT_EQ(fromMemory->getControllers(), fromFile->getControllers());
    expectSameElements(*fromMemory, *fromFile, false);
    expectSameElements(*fromMemory, *fromFile, true);
    ASSERT_EQ(fromMemory->sampleCount(), fromFile->sampleCount());
    for (int s = 0; s < fromFile->sampleCount(); ++s)
    {
        int a = 0, b = 0;
        int16_t *x = nullptr, *y = nullptr;
        uint8_t *x24 = nullptr, *y24 = nullptr;
        fromMemory->sample(s)->getData(a, x, x24, false);
        fromFile->sample(s)->getData(b, y, y24, false);
        ASSERT_EQ(a, b) << s;
        // The sample words must be identical, not merely close, and the peaks equal, since both
        // loads decode the same bytes.
        EXPECT_TRUE(std::equal(x, x + a, y)) << s;
        EXPECT_EQ(fromMemory->sample(s)->peakAmplitude(), fromFile->sample(s)->peakAmplitude()) << s;
    }
}
} // namespace
