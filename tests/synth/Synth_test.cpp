#include "tests/synth/SynthFixture.h"

#include <cmath>

namespace
{
class SynthTest : public SynthFixture
{
};

TEST_F(SynthTest, ANoteSoundsUntilReleasedAndThenEnds)
{
    const int slot = installSine();
    synth->playNote(slot, 0, 0, 69, 100);
    SynthOutputs out(4800);
    synth->render(out.table(), 4800);
    EXPECT_GT(peakOf(out.left(), 2400), 0.05);
    EXPECT_EQ(synth->activeVoiceCount(), 1);

    synth->stopVoices(-1, -1, 0, 69, false);
    for (int i = 0; i < 20; ++i)
        synth->render(out.table(), 4800);
    EXPECT_LT(peakOf(out.left()), 1e-6);
    synth->render(out.table(), 64);
    EXPECT_EQ(synth->activeVoiceCount(), 0);
}
} // namespace
