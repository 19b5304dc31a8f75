/*
 * Checks parseRenderOptions: three positional paths in the order soundfont, MIDI file, output,
 * with options allowed anywhere among them. Anything missing, extra, unknown or out of range makes
 * ok() false.
 */
#include "tools/render/RenderOptions.h"

#include <gtest/gtest.h>

namespace
{
TEST(RenderOptionsTest, ReadsEveryOptionAndKeepsTheDefaultsOfTheOthers)
{
    // With no options, the defaults are 48000 Hz, 1024 voices, 0 dB gain, effects on and 512-frame
    // blocks.
    RenderOptionsResult plain = parseRenderOptions({"a.sf2", "b.mid", "c.wav"});
    ASSERT_TRUE(plain.ok()) << plain.error;
    EXPECT_EQ(plain.options.soundfontPath, "a.sf2");
    EXPECT_EQ(plain.options.midiPath, "b.mid");
    EXPECT_EQ(plain.options.outputPath, "c.wav");
    EXPECT_EQ(plain.options.rate, 48000);
    EXPECT_EQ(plain.options.polyphony, 1024);
    EXPECT_EQ(plain.options.gainDb, 0.0);
    EXPECT_TRUE(plain.options.effects);
    EXPECT_EQ(plain.options.blockFrames, 512);

    // Options are placed between the positional paths, and the paths must still land in order.
    // "-6.5" must be taken as the value of --gain, not as a flag.
    RenderOptionsResult all = parseRenderOptions({"--rate", "44100", "a.sf2", "--polyphony", "256", "b.mid",
                                                  "--gain", "-6.5", "--no-effects", "--block", "64", "c.wav"});
    ASSERT_TRUE(all.ok()) << all.error;
    EXPECT_EQ(all.options.rate, 44100);
    EXPECT_EQ(all.options.polyphony, 256);
    EXPECT_EQ(all.options.gainDb, -6.5);
    EXPECT_FALSE(all.options.effects);
    EXPECT_EQ(all.options.blockFrames, 64);
    EXPECT_EQ(all.options.outputPath, "c.wav");
}

TEST(RenderOptionsTest, RefusesIncompleteOrInvalidArguments)
{
    // The cases, in order: no arguments, too few paths, an extra path, an option with no value, a
    // non-numeric rate, a zero rate, negative polyphony, blocks of 0 and of 100000 frames, a word
    // as gain, NaN as gain, and an unknown option.
    const std::vector<std::vector<std::string>> bad = {
        {},
        {"a.sf2", "b.mid"},
        {"a.sf2", "b.mid", "c.wav", "d"},
        {"a.sf2", "b.mid", "c.wav", "--rate"},
        {"a.sf2", "b.mid", "c.wav", "--rate", "48k"},
        {"a.sf2", "b.mid", "c.wav", "--rate", "0"},
        {"a.sf2", "b.mid", "c.wav", "--polyphony", "-1"},
        {"a.sf2", "b.mid", "c.wav", "--block", "0"},
        {"a.sf2", "b.mid", "c.wav", "--block", "100000"},
        {"a.sf2", "b.mid", "c.wav", "--gain", "loud"},
        {"a.sf2", "b.mid", "c.wav", "--gain", "nan"},
        {"a.sf2", "b.mid", "c.wav", "--reverb"},
    };
    for (const auto& arguments : bad)
    {
        const RenderOptionsResult result = parseRenderOptions(arguments);
        // The argument list is printed on failure, so the case that was accepted can be
        // identified.
        EXPECT_FALSE(result.ok()) << testing::PrintToString(arguments);
    }
}
} // namespace
