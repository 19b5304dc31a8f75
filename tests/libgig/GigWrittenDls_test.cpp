// DLS files written by an independent library load with what that library put in.
#include <gtest/gtest.h>

#include <DLS.h>

#include <cmath>
#include <vector>

#include "soundfont/SynthSoundfontFile.h"
#include "tests/support/TestPaths.h"

namespace
{
// Values start at -15000 and climb by step, wrapping every 30000, so neighbouring samples differ
// and misplaced data shows up. With step 7, i = 0 gives -15000 and i = 1 gives -14993.
std::vector<int16_t> ramp(size_t frames, int step)
{
    std::vector<int16_t> data(frames);
    for (size_t i = 0; i < frames; ++i)
        data[i] = static_cast<int16_t>((static_cast<int>(i) * step) % 30000 - 15000);
    return data;
}

// Samples are interleaved, so a stereo wave of N frames holds 2N values.
struct WrittenWave
{
    std::string name;
    uint16_t channels;
    uint32_t rate;
    std::vector<int16_t> interleaved;
};

// wave indexes the waves vector. The velocities default to the full 0 to 127 range.
struct WrittenRegion
{
    uint16_t keyLow, keyHigh;
    int wave;
    uint8_t unityNote;
    int16_t fineTune;
    bool loop;
    uint32_t loopStart, loopLength;
    uint16_t velocityLow = 0, velocityHigh = 127;
};

struct WrittenInstrument
{
    std::string name;
    uint8_t bankCoarse, bankFine;
    uint32_t program;
    bool drum;
    std::vector<WrittenRegion> regions;
};

// Writes the file with libgig: structure first, then each wave's data into the saved file.
void writeWithLibgig(const std::string& path, const std::string& name, const std::vector<WrittenWave>& waves,
                     const std::vector<WrittenInstrument>& instruments)
{
    DLS::File file;
    file.pInfo->Name = name;
    std::vector<DLS::Sample*> samples;
    for (const WrittenWave& wave : waves)
    {
        DLS::Sample* sample = file.AddSample();
        sample->pInfo->Name = wave.name;
        sample->Channels = wave.channels;
        sample->BitDepth = 16;
        sample->SamplesPerSecond = wave.rate;
        // At 16 bits a frame takes 2 bytes per channel: 4 for the stereo wave, which at 44100 Hz
        // gives 176400 bytes a second.
        sample->FrameSize = 2 * wave.channels;
        sample->BlockAlign = static_cast<uint16_t>(sample->FrameSize);
        sample->AverageBytesPerSecond = wave.rate * sample->FrameSize;
        // Frame count: the 3000 values of the stereo wave are 1500 frames.
        sample->Resize(wave.interleaved.size() / wave.channels);
        samples.push_back(sample);
    }
    for (const WrittenInstrument& plan : instruments)
    {
        DLS::Instrument* instrument = file.AddInstrument();
        instrument->pInfo->Name = plan.name;
        instrument->MIDIBankCoarse = plan.bankCoarse;
        instrument->MIDIBankFine = plan.bankFine;
        instrument->MIDIProgram = plan.program;
        instrument->IsDrum = plan.drum;
        for (const WrittenRegion& planned : plan.regions)
        {
            DLS::Region* region = instrument->AddRegion();
            // Regions refer to samples by plan index, so one wave can back several regions.
            region->SetSample(samples[planned.wave]);
            region->SetKeyRange(planned.keyLow, planned.keyHigh);
            region->VelocityRange.low = planned.velocityLow;
            region->VelocityRange.high = planned.velocityHigh;
            region->UnityNote = planned.unityNote;
            region->FineTune = planned.fineTune;
            if (planned.loop)
            {
                DLS::sample_loop_t loop{};
                loop.Size = sizeof(loop);
                loop.LoopType = 0;
                loop.LoopStart = planned.loopStart;
                loop.LoopLength = planned.loopLength;
                region->AddSampleLoop(&loop);
            }
        }
    }
    file.Save(path);
    // Samples match waves by index, and each write is given a count of frames, not of values.
    for (size_t i = 0; i < waves.size(); ++i)
    {
        std::vector<int16_t> data = waves[i].interleaved;
        samples[i]->Write(data.data(), data.size() / waves[i].channels);
    }
}

// Every channels-th value starting at channel, which is one side of an interleaved stereo wave.
std::vector<int16_t> channelOf(const std::vector<int16_t>& interleaved, int channels, int channel)
{
    std::vector<int16_t> out;
    for (size_t i = channel; i < interleaved.size(); i += channels)
        out.push_back(interleaved[i]);
    return out;
}

std::vector<int16_t> dataOf(const ISynthSample& sample)
{
    int length = 0;
    int16_t* data16 = nullptr;
    uint8_t* data24 = nullptr;
    sample.getData(length, data16, data24, false);
    // Only 16-bit data is compared. A sample without it yields an empty vector, which then fails
    // the equality checks.
    return data16 ? std::vector<int16_t>(data16, data16 + length) : std::vector<int16_t>();
}

int generatorOf(const ISynthZone& zone, int generator, int fallback)
{
    // An unset generator yields the fallback, so a check passes whether the zone leaves the
    // generator out or sets it to the fallback's value.
    return zone.generatorFlags()[generator] ? zone.generatorValues()[generator].asSigned16() : fallback;
}

TEST(GigWrittenDls, InstrumentsRegionsSamplesAndLoopsSurvive)
{
    const auto folder = testpaths::freshTempFolder("GigWrittenDls");
    const std::string path = (folder / "written.dls").string();
    // The mono wave has 3000 frames; the stereo wave has 3000 values, which is 1500 frames per
    // channel.
    const std::vector<WrittenWave> waves = {
        {"Sine", 1, 22050, ramp(3000, 7)},
        {"Pair", 2, 44100, ramp(2 * 1500, 11)},
    };
    // Fields follow WrittenRegion: key range, wave index, unity note, fine tune, loop flag, loop
    // start and loop length. Strings plays the stereo wave at note 57 tuned -20, and Kit is a drum
    // instrument on key 36 alone.
    const std::vector<WrittenInstrument> instruments = {
        {"Lead", 0, 0, 5, false,
         {{0, 59, 0, 60, 0, true, 100, 2000}, {60, 127, 0, 60, 0, true, 100, 2000}}},
        {"Strings", 1, 0, 48, false, {{0, 127, 1, 57, -20, false, 0, 0}}},
        {"Kit", 0, 0, 0, true, {{36, 36, 0, 36, 0, false, 0, 0}}},
    };
    writeWithLibgig(path, "Written by libgig", waves, instruments);

    std::string error;
    const auto model = SynthSoundfontFile::loadFromFile(path, error, 1);
    ASSERT_TRUE(model) << error;
    EXPECT_EQ(model->getInfo("INAM"), "Written by libgig");

    // Samples: one per wave channel, with the data libgig wrote.
    ASSERT_EQ(model->sampleCount(), 3);
    const ISynthSample& sine = *model->sample(0);
    EXPECT_EQ(sine.sampleRate(), 22050u);
    EXPECT_EQ(sine.length(), 3000u);
    EXPECT_EQ(dataOf(sine), waves[0].interleaved);
    EXPECT_EQ(sine.loopStart(), 100u);
    // The end is start plus length: 100 + 2000 = 2100.
    EXPECT_EQ(sine.loopEnd(), 2100u);
    EXPECT_EQ(sine.rootKey(), 60u);
    const ISynthSample& left = *model->sample(1);
    const ISynthSample& right = *model->sample(2);
    EXPECT_EQ(left.sampleType(), 4u);
    EXPECT_EQ(right.sampleType(), 2u);
    // The left sample links to index 2, the right sample it pairs with.
    EXPECT_EQ(left.sampleLink(), 2u);
    EXPECT_EQ(dataOf(left), channelOf(waves[1].interleaved, 2, 0));
    EXPECT_EQ(dataOf(right), channelOf(waves[1].interleaved, 2, 1));
    // Strings' unity note and fine tune land on the stereo wave's samples.
    EXPECT_EQ(left.rootKey(), 57u);
    EXPECT_EQ(left.pitchCorrection(), -20);

    // Presets: one per instrument, with its bank and program.
    ASSERT_EQ(model->presetCount(), 3);
    // The drum instrument is expected in bank 128 although it was written with bank bytes 0;
    // Strings' coarse bank 1 gives bank 1.
    const int banks[] = {0, 1, 128}, programs[] = {5, 48, 0};
    for (int p = 0; p < 3; ++p)
    {
        EXPECT_EQ(model->getPresetName(p), instruments[p].name);
        EXPECT_EQ(model->preset(p)->bank(), banks[p]);
        EXPECT_EQ(model->preset(p)->presetNumber(), programs[p]);
    }

    // Zones: one per region and channel, with key ranges and loops.
    const ISynthInstPrst& lead = *model->instrument(0);
    ASSERT_EQ(lead.zoneCount(), 2);
    // Key ranges pack low into the low byte and high into the next byte: 0 | (59 << 8) is 15104.
    EXPECT_EQ(generatorOf(*lead.zone(0), 43, 0x7F00), 0 | (59 << 8));
    EXPECT_EQ(generatorOf(*lead.zone(1), 43, 0x7F00), 60 | (127 << 8));
    // Generator 54 is 1 on the looped Lead zone and unset or 0 on the unlooped Strings zone below.
    EXPECT_EQ(generatorOf(*lead.zone(0), 54, 0), 1);
    // Generator 53 matches the index of the sample a zone plays: 0 for Lead, and 1 and 2 for the
    // two Strings zones.
    EXPECT_EQ(generatorOf(*lead.zone(0), 53, -1), 0);
    const ISynthInstPrst& strings = *model->instrument(1);
    // The one stereo region gives two zones, one per channel.
    ASSERT_EQ(strings.zoneCount(), 2);
    EXPECT_EQ(generatorOf(*strings.zone(0), 53, -1), 1);
    EXPECT_EQ(generatorOf(*strings.zone(1), 53, -1), 2);
    EXPECT_EQ(generatorOf(*strings.zone(0), 54, 0), 0);
    const ISynthInstPrst& kit = *model->instrument(2);
    ASSERT_EQ(kit.zoneCount(), 1);
    // The drum's one-key range packs to 36 | (36 << 8) = 9252.
    EXPECT_EQ(generatorOf(*kit.zone(0), 43, 0x7F00), 36 | (36 << 8));
    EXPECT_EQ(generatorOf(*kit.zone(0), 58, -1), 36); // its unity note differs from the sample's
}
TEST(GigWrittenDls, RegionsSharingAWaveKeepTheirOwnValues)
{
    // Three velocity layers on one wave: two play it at note 62 with one loop, the loudest at
    // 67 with a loop of its own. The sample takes the common values, the odd zone differs.
    const auto folder = testpaths::freshTempFolder("GigWrittenDlsShared");
    const std::string path = (folder / "layers.dls").string();
    const std::vector<WrittenWave> waves = {{"Layer", 1, 32000, ramp(5000, 3)}};
    // The last two fields are the velocity range. Soft and medium share note 62 and a loop from
    // 1000 to 4000; loud uses note 67 and a loop from 1200 to 4200.
    WrittenRegion soft{0, 127, 0, 62, 0, true, 1000, 3000, 0, 40};
    WrittenRegion medium{0, 127, 0, 62, 0, true, 1000, 3000, 41, 90};
    WrittenRegion loud{0, 127, 0, 67, 0, true, 1200, 3000, 91, 127};
    writeWithLibgig(path, "Layers", waves, {{"Layered", 0, 0, 10, false, {soft, medium, loud}}});

    std::string error;
    const auto model = SynthSoundfontFile::loadFromFile(path, error, 1);
    ASSERT_TRUE(model) << error;
    ASSERT_EQ(model->sampleCount(), 1);
    const ISynthSample& sample = *model->sample(0);
    // The sample takes the values that two of the three regions share.
    EXPECT_EQ(sample.rootKey(), 62u);
    EXPECT_EQ(sample.loopStart(), 1000u);
    EXPECT_EQ(sample.loopEnd(), 4000u);
    EXPECT_EQ(dataOf(sample), waves[0].interleaved);

    const ISynthInstPrst& layered = *model->instrument(0);
    ASSERT_EQ(layered.zoneCount(), 3);
    const int velocityRanges[] = {0 | (40 << 8), 41 | (90 << 8), 91 | (127 << 8)};
    for (int z = 0; z < 3; ++z)
        EXPECT_EQ(generatorOf(*layered.zone(z), 44, 0x7F00), velocityRanges[z]) << z;
    // A zone that matches the sample leaves generator 58 unset; only the loud zone carries 67.
    EXPECT_EQ(generatorOf(*layered.zone(0), 58, -1), -1);
    EXPECT_EQ(generatorOf(*layered.zone(2), 58, -1), 67);
    EXPECT_EQ(generatorOf(*layered.zone(2), 2, 0), 200); // loop start 200 frames later
    // The loop end moves by the same 200: 4200 against the sample's 4000.
    EXPECT_EQ(generatorOf(*layered.zone(2), 3, 0), 200);
    EXPECT_EQ(model->preset(0)->presetNumber(), 10);
}
} // namespace
