/*
 * Exercises the soundfont slot table on its own: capacity clamping, refusal when full, which slots
 * hand out their soundfont, and dropping references on destruction. font() makes empty fake
 * soundfonts, and weak_ptr watches show whether the table still holds a shared reference.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "synth/SynthSoundfontSet.h"
#include "tests/support/FakeSoundfont.h"

namespace
{
std::shared_ptr<FakeSoundfont> font()
{
    return std::make_shared<FakeSoundfont>();
}

TEST(SynthSoundfontSet, CapacityBelowTwoGivesOneSlot)
{
    // Any request below 2 gives one slot: -3, 0 and 1 all yield 1.
    for (auto [asked, expected] : std::vector<std::pair<int, int>>{{-3, 1}, {0, 1}, {1, 1}, {2, 2}, {8, 8}})
        EXPECT_EQ(SynthSoundfontSet(asked).capacity(), expected) << asked;
}

TEST(SynthSoundfontSet, AFullTableRefusesAndKeepsItsSlots)
{
    SynthSoundfontSet set(8);
    std::vector<std::shared_ptr<FakeSoundfont>> fonts;
    for (int i = 0; i < 8; ++i)
    {
        fonts.push_back(font());
        EXPECT_EQ(set.addSoundfont(fonts.back()), i);
    }
    auto ninth = font();
    std::weak_ptr<FakeSoundfont> ninthWatch = ninth;
    // The ninth font is refused with -1 while all eight slots stay active.
    EXPECT_EQ(set.addSoundfont(std::move(ninth)), -1);
    EXPECT_TRUE(ninthWatch.expired()); // the refused reference is dropped, not kept
    for (int i = 0; i < 8; ++i)
    {
        EXPECT_EQ(set.state(i), SynthSoundfontSet::active);
        EXPECT_EQ(set.getSoundfont(i), fonts[std::size_t(i)].get());
    }
}

TEST(SynthSoundfontSet, OnlyActiveSlotsInsideTheTableHandOutTheirSoundfont)
{
    SynthSoundfontSet set(4);
    auto a = font();
    ASSERT_EQ(set.addSoundfont(a), 0);
    EXPECT_EQ(set.getSoundfont(0), a.get());
    EXPECT_EQ(set.getSoundfont(-1), nullptr);
    EXPECT_EQ(set.getSoundfont(4), nullptr);
    EXPECT_EQ(set.getSoundfont(1), nullptr); // free

    set.requestRelease(0);
    EXPECT_EQ(set.state(0), SynthSoundfontSet::releaseRequested);
    EXPECT_EQ(set.getSoundfont(0), nullptr);
    // Two owners: the test's a and the table, which keeps the font until the slot is freed.
    EXPECT_EQ(a.use_count(), 2); // still held by the table

    // Nothing but an active slot moves; indices outside the table are ignored.
    set.requestRelease(1);
    set.requestRelease(-1);
    set.requestRelease(99);
    // Only an active slot moves to releaseRequested; a free one stays free.
    EXPECT_EQ(set.state(1), SynthSoundfontSet::freeSlot);
}

TEST(SynthSoundfontSet, DestroyingTheTableDropsEveryReference)
{
    std::vector<std::weak_ptr<FakeSoundfont>> watches;
    {
        SynthSoundfontSet set(3);
        for (int i = 0; i < 3; ++i)
        {
            auto f = font();
            watches.push_back(f);
            set.addSoundfont(std::move(f));
        }
        // Even a slot awaiting release gives up its reference when the table is destroyed.
        set.requestRelease(1);
    }
    for (const auto& w : watches)
        EXPECT_TRUE(w.expired());
}
} // namespace
