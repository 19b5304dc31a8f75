#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "soundfont/SynthSoundfontFile.h"
#include "soundfont/dls/DlsArticulation.h"
#include "synth/Generators.h"
#include "tests/support/DlsWriter.h"

// Articulation as it reaches the loaded model: which list a region uses, and what a hostile
// block count costs.
namespace
{
using riff::list;

struct LoadedDls
{
    std::string bytes;
    Sf2Reader::MemorySource memory;
    std::string error;
    std::unique_ptr<SynthSoundfontFile> file;

    explicit LoadedDls(std::string fileBytes) : bytes(std::move(fileBytes)), memory(bytes.data(), bytes.size())
    {
        file = SynthSoundfontFile::loadDls(memory, "", error);
    }
    const ISynthInstPrst& instrument() const { return *file->instrumentAt(0); }
};

std::string oneWave() { return dls::wvpl({dls::pcmWave(1, 16, std::vector<int32_t>(64, 1000))}); }

std::string instrumentFile(const std::string& regions, const std::string& instrumentArticulation)
{
    return dls::file(dls::lins({dls::instrument(dls::insh(0, 0) + list("lrgn", regions) + instrumentArticulation)})
                     + oneWave());
}

dls::Block constant(uint16_t destination, int32_t value)
{
    return dls::Block{0, 0, destination, 0, value * 65536};
}

bool isSet(const ISynthZone& zone, int generator) { return zone.generatorFlags()[generator] != 0; }
int16_t valueOf(const ISynthZone& zone, int generator) { return zone.generatorValues()[generator].asSigned16(); }
} // namespace

// A region with its own articulation uses it alone, even an empty one; a region without one
// uses its instrument's.
TEST(DlsArticulationLoad, RegionArticulationReplacesTheInstruments)
{
    const std::string instrumentArticulation =
        dls::lart({constant(dlsdst::pan, -300), constant(dlsdst::eg1Attack, -2000)});
    const std::string regions =
        dls::region(dls::rgnh(0, 39) + dls::wlnk(0))
        + dls::region(dls::rgnh(40, 79) + dls::wlnk(0) + dls::lart({constant(dlsdst::filterQ, 40)}))
        + dls::region(dls::rgnh(80, 127) + dls::wlnk(0) + list("lart", dls::art("art1", {})));
    const LoadedDls loaded(instrumentFile(regions, instrumentArticulation));
    ASSERT_TRUE(loaded.file) << loaded.error;
    ASSERT_EQ(loaded.instrument().zoneCount(), 3);

    const ISynthZone& inherits = *loaded.instrument().zone(0);
    EXPECT_EQ(valueOf(inherits, gen::pan), -300);
    EXPECT_EQ(valueOf(inherits, gen::attackVolEnv), -2000);
    EXPECT_FALSE(isSet(inherits, gen::initialFilterQ));

    const ISynthZone& own = *loaded.instrument().zone(1);
    EXPECT_EQ(valueOf(own, gen::initialFilterQ), 40);
    EXPECT_FALSE(isSet(own, gen::pan));
    EXPECT_FALSE(isSet(own, gen::attackVolEnv));

    const ISynthZone& empty = *loaded.instrument().zone(2);
    EXPECT_FALSE(isSet(empty, gen::pan) || isSet(empty, gen::attackVolEnv) || isSet(empty, gen::initialFilterQ));
}

// A million distinct blocks for the instrument and another million for one region load (a
// quadratic merge would not finish within the test timeout under the sanitizers), and no
// zone carries more modulators than a voice can hold.
TEST(DlsArticulationLoad, MillionBlockArticulationLoadsWithBoundedModulators)
{
    constexpr int kBlocks = 1'000'000;
    std::vector<dls::Block> blocks;
    blocks.reserve(kBlocks);
    for (int i = 0; i < kBlocks; ++i)
    {
        const uint16_t source = dlssrc::controller(1 + i % 119);
        const uint16_t control = dlssrc::controller(1 + i / 119 % 119);
        const uint16_t destination = uint16_t(i < 119 * 119 ? dlsdst::pan : 0x2000 + i / 119 / 119);
        blocks.push_back(dls::Block{source, control, destination, 0, 65536});
    }
    const std::string articulation = list("lart", dls::art("art2", blocks));
    std::string regions;
    for (int key = 0; key < 100; ++key)
        regions += dls::region(dls::rgnh(uint16_t(key), uint16_t(key)) + dls::wlnk(0));
    regions += dls::region(dls::rgnh(100, 127) + dls::wlnk(0) + articulation);

    const LoadedDls loaded(instrumentFile(regions, articulation));
    ASSERT_TRUE(loaded.file) << loaded.error;
    const ISynthInstPrst& instrument = loaded.instrument();
    ASSERT_EQ(instrument.zoneCount(), 101);
    const int perZone = int(DlsArticulation::kMaxModulators);
    EXPECT_LE(instrument.globalZone()->modulatorCount(), perZone + 5); // plus the DLS defaults
    EXPECT_GE(instrument.globalZone()->modulatorCount(), perZone);
    for (int z = 0; z < instrument.zoneCount(); ++z)
        EXPECT_LE(instrument.zone(z)->modulatorCount(), perZone) << z;
}
