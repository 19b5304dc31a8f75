/*
 * Tests SynthSoundfontFile::Builder, which collects soundfont elements addressed by ElementId
 * before loadFromBuilder turns them into a model. add numbers each element within the list picked
 * by its kind and parents, and returns -1 when a parent is missing or the kind is unknown. set,
 * setText, get, getText, isSet and reset read and write attributes under rules that depend on the
 * element's kind. Several tests load the model to see which attributes, zones, modulators and
 * controller sources come through. The last two check the search for a free preset number.
 */
#include "soundfont/SynthSoundfontFileBuilder.h"

#include <climits>
#include <set>

#include <gtest/gtest.h>

namespace
{
using Builder = SynthSoundfontFile::Builder;
namespace K = ElementKind;
namespace A = BuilderAttribute;

AttributeValue u32(uint32_t v)
{
    return AttributeValue::fromUnsigned32(v);
}

TEST(SoundfontBuilder, AddNumbersElementsZonesAndModulators)
{
    Builder builder;
    // The root answers 0 but is never listed. Every other list counts from 0 on its own, so
    // samples, presets and the zones of each instrument all start at 0.
    EXPECT_EQ(builder.add({K::soundfont}), 0);
    EXPECT_EQ(builder.add({K::sample}), 0);
    EXPECT_EQ(builder.add({K::sample}), 1);
    EXPECT_EQ(builder.add({K::instrument}), 0);
    EXPECT_EQ(builder.add({K::preset}), 0);
    EXPECT_EQ(builder.add({K::preset}), 1);
    // A zone id is the kind plus the instrument or preset index. A modulator id adds the zone
    // index and then the modulator index.
    EXPECT_EQ(builder.add({K::instrumentZone, 0}), 0);
    EXPECT_EQ(builder.add({K::instrumentZone, 0}), 1);
    EXPECT_EQ(builder.add({K::presetZone, 1}), 0);

    // Parents that do not exist create nothing.
    EXPECT_EQ(builder.add({K::instrumentZone, 1}), -1);
    EXPECT_EQ(builder.add({K::presetZone, -1}), -1);
    // Instrument 0 has only zones 0 and 1, so zone 2 takes no modulator; preset 2 and kind 7 do
    // not exist.
    EXPECT_EQ(builder.add({K::instrumentZoneModulator, 0, 2}), -1);
    EXPECT_EQ(builder.add({K::presetGlobalModulator, 2}), -1);
    EXPECT_EQ(builder.add({7}), -1);
    EXPECT_EQ(builder.listIndices({K::instrumentZone, 0}), (std::vector<int>{0, 1}));
    EXPECT_EQ(builder.listIndices({K::instrumentZone, 1}), std::vector<int>{});
    EXPECT_EQ(builder.listIndices({K::sample}), (std::vector<int>{0, 1}));
    EXPECT_EQ(builder.listIndices({K::preset}), (std::vector<int>{0, 1}));
    EXPECT_EQ(builder.listIndices({K::soundfont}), std::vector<int>{});

    // Modulators are numbered per list; attribute 152 overrides the number.
    EXPECT_EQ(builder.add({K::instrumentZoneModulator, 0, 1}), 0);
    EXPECT_EQ(builder.add({K::instrumentZoneModulator, 0, 1}), 1);
    EXPECT_EQ(builder.add({K::instrumentGlobalModulator, 0}), 0);
    EXPECT_EQ(builder.add({K::presetZoneModulator, 1, 0}), 0);
    // Modulator 1 keeps its place in the list but reports index 7.
    builder.set({K::instrumentZoneModulator, 0, 1, 1}, A::modulatorIndex, u32(7));
    builder.set({K::instrumentZoneModulator, 0, 1, 0}, A::modulatorDestination, u32(48));
    builder.set({K::instrumentZoneModulator, 0, 1, 0}, A::modulatorAmount, AttributeValue::fromSigned16(-960));
    builder.set({K::instrumentZoneModulator, 0, 1, 0}, A::modulatorTransform, u32(2));
    // modulatorIgnored changes nothing. Modulator 0 ends equal to a default SynthModulator with
    // just destination 48, amount -960 and transform 2 filled in.
    builder.set({K::instrumentZoneModulator, 0, 1, 0}, A::modulatorIgnored, u32(99));

    // The nullptr means there is no source for DLS waves, and no sample here needs one.
    const auto model = SynthSoundfontFile::loadFromBuilder(builder, nullptr);
    const ISynthZone* zone = model->instrument(0)->zone(1);
    ASSERT_EQ(zone->modulatorCount(), 2);
    SynthModulator first;
    first.destination = 48;
    first.amount = -960;
    first.transform = 2;
    EXPECT_EQ(*zone->modulator(0), first);
    EXPECT_EQ(zone->modulator(1)->index, 7);
    EXPECT_EQ(model->instrument(0)->globalZone()->modulatorCount(), 1);
    EXPECT_EQ(model->preset(1)->zone(0)->modulatorCount(), 1);
}

// Ids that name nothing change nothing and read as empty.
TEST(SoundfontBuilder, InvalidIdsAreIgnored)
{
    Builder builder;
    builder.add({K::sample});
    builder.add({K::instrument});
    builder.add({K::instrumentZone, 0});
    builder.add({K::instrumentZoneModulator, 0, 0});

    // Each id misses by one step: an index past the end or a negative one, a preset never added, a
    // zone or modulator that does not exist, an empty global-modulator list, or the kinds 6 and
    // -1.
    const ElementId invalid[] = {
        {K::sample, 1},         {K::sample, -1},        {K::instrument, 1},
        {K::preset, 0},         {K::instrumentZone, 0, 1}, {K::instrumentZone, 0, -1},
        {K::presetZone, 0, 0},  {K::instrumentZoneModulator, 0, 0, 1}, {K::instrumentZoneModulator, 0, 1, 0},
        {K::instrumentGlobalModulator, 0, -1, 0}, {6, 0, 0, 0}, {-1, 0, 0, 0},
    };
    for (const ElementId& id : invalid)
    {
        // Every writer is tried on each bad id. Reads must then give an unset flag, a default
        // value and empty text.
        builder.set(id, 8, u32(1234));
        builder.set(id, A::modulatorSource, u32(0x0300));
        builder.setText(id, A::name, "lost");
        builder.reset(id, 8);
        EXPECT_FALSE(builder.isSet(id, 8)) << id.kind << " " << id.index << " " << id.zone;
        EXPECT_EQ(builder.get(id, 8), AttributeValue{});
        EXPECT_EQ(builder.getText(id, A::name), "");
    }
    // The load shows that the bad writes left no trace. The counts are unchanged, the one
    // modulator is still default, nothing was collected from 0x0300, and there is no INAM text.
    const auto model = SynthSoundfontFile::loadFromBuilder(builder, nullptr);
    EXPECT_EQ(model->instrumentCount(), 1);
    EXPECT_EQ(model->presetCount(), 0);
    EXPECT_EQ(model->sampleCount(), 1);
    EXPECT_EQ(model->instrument(0)->zone(0)->modulatorCount(), 1);
    EXPECT_EQ(*model->instrument(0)->zone(0)->modulator(0), SynthModulator{});
    EXPECT_TRUE(model->getControllers().empty());
    EXPECT_EQ(model->getInfo("INAM"), "");
}

TEST(SoundfontBuilder, AttributeRulesPerKind)
{
    Builder builder;
    builder.add({K::sample});
    builder.add({K::instrument});
    builder.add({K::preset});
    builder.add({K::instrumentZone, 0});
    const ElementId sample{K::sample, 0}, instrument{K::instrument, 0}, preset{K::preset, 0},
        zone{K::instrumentZone, 0, 0};

    // -1 unsets the key, velocity and root-key overrides; other generators keep it.
    builder.set(zone, 58, u32(60));
    // Writing 0xFFFF over the 60 unsets 58. On 46, which was never set, it leaves the generator
    // unset. On 57 it is stored as an ordinary value.
    builder.set(zone, 58, u32(0xFFFF));
    builder.set(zone, 46, u32(0xFFFF));
    builder.set(zone, 57, u32(0xFFFF));
    EXPECT_FALSE(builder.isSet(zone, 58));
    EXPECT_FALSE(builder.isSet(zone, 46));
    EXPECT_EQ(builder.get(zone, 57).asUnsigned32(), 0xFFFFu);

    // Elements take generators only, and presets their numbering as well.
    for (int id : {60, -1, A::presetNumber, A::bank, A::sampleRate})
        builder.set(instrument, id, u32(5));
    // A preset takes its numbering, whereas the instrument above refused 60, -1, the numbering and
    // the sample rate.
    for (int id : {A::presetNumber, A::bank})
        builder.set(preset, id, u32(9));
    builder.set(zone, A::presetNumber, u32(5));
    // The refused writes did not add elements either.
    EXPECT_EQ(builder.listIndices({K::instrument}).size(), 1u);
    for (int id : {60, -1, A::presetNumber, A::bank, A::sampleRate})
        EXPECT_FALSE(builder.isSet(instrument, id)) << id;
    EXPECT_FALSE(builder.isSet(zone, A::presetNumber));
    EXPECT_EQ(builder.get(preset, A::presetNumber).asUnsigned32(), 9u);
    EXPECT_EQ(builder.get(preset, A::bank).asUnsigned32(), 9u);
    // reset unsets an attribute that the kind does accept.
    builder.reset(preset, A::bank);
    EXPECT_FALSE(builder.isSet(preset, A::bank));

    // Samples and the root keep any attribute.
    builder.setSampleValue(sample, A::sampleRate, u32(48000));
    // A sample stores even an id such as 303, and the root stores the soundfont bit depth.
    builder.set(sample, 303, u32(1));
    builder.set({K::soundfont}, A::soundfontBitDepth, u32(24));
    EXPECT_EQ(builder.get(sample, A::sampleRate).asUnsigned32(), 48000u);
    EXPECT_TRUE(builder.isSet(sample, 303));
    EXPECT_EQ(builder.get({K::soundfont}, A::soundfontBitDepth).asUnsigned32(), 24u);

    // Texts: a name on elements and samples, a path on samples, any id on the root.
    builder.setText(instrument, A::name, "Strings");
    // An element keeps a single text, its name, and refuses the comment.
    builder.setText(instrument, A::comment, "ignored");
    builder.setText(zone, A::name, "ignored");
    builder.setText(sample, A::samplePath, "samples/a.wav");
    builder.setText(sample, A::name, "a");
    builder.setText(sample, A::comment, "ignored");
    // The root stores text under any id, samplePath included.
    builder.setText({K::soundfont}, A::samplePath, "root text");
    // getText on an element returns the name even when asked for the comment id.
    EXPECT_EQ(builder.getText(instrument, A::comment), "Strings");
    EXPECT_EQ(builder.getText(zone, A::name), "");
    EXPECT_EQ(builder.getText(sample, A::samplePath), "samples/a.wav");
    EXPECT_EQ(builder.getText(sample, A::name), "a");
    EXPECT_EQ(builder.getText(sample, A::comment), "");
    EXPECT_EQ(builder.getText({K::soundfont}, A::samplePath), "root text");
}

// Source words with the MIDI-controller flag are collected for the controller defaults.
TEST(SoundfontBuilder, ControllerSourcesAreCollected)
{
    Builder builder;
    builder.add({K::instrument});
    builder.add({K::instrumentGlobalModulator, 0});
    const ElementId modulator{K::instrumentGlobalModulator, 0, -1, 0};
    // The source is set twice. The collected list still holds the first value 0x0300, although the
    // modulator ends with 0x0002.
    builder.set(modulator, A::modulatorSource, u32(0x0300));
    builder.set(modulator, A::modulatorSource, u32(0x0002));
    // A destination of 0x0300 is not collected.
    builder.set(modulator, A::modulatorDestination, u32(0x0300));
    // Amount sources are collected too, once per set call, with duplicates kept in order.
    builder.set(modulator, A::modulatorAmountSource, u32(0x0F40 | 0x100));
    builder.set(modulator, A::modulatorAmountSource, u32(0x0F40 | 0x100));

    const auto model = SynthSoundfontFile::loadFromBuilder(builder, nullptr);
    EXPECT_EQ(model->getControllers(), (std::vector<uint16_t>{0x0300, 0x0F40 | 0x100, 0x0F40 | 0x100}));
    EXPECT_EQ(model->instrument(0)->globalZone()->modulator(0)->source, 0x0002);
}

TEST(SoundfontBuilder, ClosestAvailablePreset)
{
    struct Case
    {
        std::set<int> taken; // in bank 0
        int bank;
        int preset;
        int expected;
    };
    // all takes every preset from 0 to 127 in bank 0; allBut64 leaves only 64 free.
    std::set<int> all;
    for (int p = 0; p < 128; ++p)
        all.insert(p);
    std::set<int> allBut64 = all;
    allBut64.erase(64);
    // Some rows traced: from 1 with {1, 2} taken, 2 is gone, so the lower neighbour 0 wins. From 3
    // with allBut64 the search widens until it reaches 64. With all 128 taken the answer is -1,
    // but bank 1 is empty, so 3 stays free there.
    const Case cases[] = {
        {{}, 0, 0, 0},
        {{0, 1}, 0, 0, 2},
        {{1}, 0, 1, 2},           // the higher neighbour first
        {{1, 2}, 0, 1, 0},
        {{5}, 1, 5, 5},           // banks are apart
        {{127}, 0, 127, 126},
        {{}, 0, 200, 127},        // candidates stay within 0 to 127
        {{127}, 0, 200, 126},
        {{}, 0, -3, 0},
        {{}, 0, INT_MAX, 127},
        {{}, 0, INT_MIN, 0},
        {allBut64, 0, 3, 64},
        {all, 0, 3, -1},
        {all, 1, 3, 3},
    };
    for (const Case& c : cases)
    {
        // Each case uses a fresh builder whose presets all sit in bank 0.
        Builder builder;
        for (int p : c.taken)
        {
            const int index = builder.add({K::preset});
            builder.set({K::preset, index}, A::presetNumber, u32(static_cast<uint32_t>(p)));
            builder.set({K::preset, index}, A::bank, u32(0));
        }
        EXPECT_EQ(builder.closestAvailablePreset(c.bank, c.preset), c.expected)
            << "bank " << c.bank << " preset " << c.preset << " with " << c.taken.size() << " taken";
    }
}

// A preset without numbering counts as bank 0, preset 0.
TEST(SoundfontBuilder, UnnumberedPresetTakesZero)
{
    Builder builder;
    builder.add({K::preset});
    // Because bank 0 preset 0 is occupied, the search moves on to the higher neighbour, 1.
    EXPECT_FALSE(builder.isPresetAvailable(0, 0));
    EXPECT_TRUE(builder.isPresetAvailable(0, 1));
    EXPECT_EQ(builder.closestAvailablePreset(0, 0), 1);
}
} // namespace
