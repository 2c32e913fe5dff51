/*
 * Checks the recipe text format end to end. A recipe is parsed into a Module, written to XM bytes
 * and loaded by the player, then its header, instruments, packed cells and first sound are
 * checked. Parse errors must fail and report their line. A separate test round-trips sample fields
 * through the writer, including the 8-bit conversion and the pitch factor.
 */
#include "xmwrite/XmRecipe.h"
#include "XmTestModules.h"

#include <gtest/gtest.h>

#include <string>

using namespace XmTest;

namespace {

// Cells on a row are split by '|' as note, instrument, volume and effect, with '.' or '...' left
// empty. "4:" jumps to row 4, "off" is key-off, and '#' starts a comment.
const char* const kRecipe = R"(# a two-channel tune
title Test tune
channels 2
speed 3
bpm 120
order 0 1 0

instrument 1 lead
  wave square
  volume 48
  loop
  transpose 12
end

instrument 2 hit
  wave noise
  length 0.1
  decay
end

pattern 0 8
  C-4 1          | C#4 2 32
  ... . . F06
  4: off
  E-4 1 . A0F    # row 5
end

pattern 1 4
end
)";

TEST(XmRecipeTest, RecipeBecomesAModuleThePlayerPlays) {
    Module module;
    std::string error;
    ASSERT_TRUE(Kiln::XmWrite::ParseRecipe(kRecipe, module, error)) << error;
    Playback playback(Bytes(module));
    const auto& song = playback.song;

    // Compares exactly the title's 9 characters.
    EXPECT_EQ(std::string(song.header.name, 9), "Test tune");
    EXPECT_EQ(song.header.channels, 2);
    EXPECT_EQ(song.header.tempo, 3);
    EXPECT_EQ(song.header.bpm, 120);
    // Three entries on the order line.
    EXPECT_EQ(song.header.songLength, 3);
    EXPECT_EQ(song.header.orders[1], 1);
    ASSERT_EQ(song.patterns.size(), 2u);
    EXPECT_EQ(song.patterns[0].rows, 8);
    EXPECT_EQ(song.patterns[1].rows, 4);

    ASSERT_EQ(song.instruments.size(), 2u);
    const auto& lead = song.instruments[0].samples.at(0);
    EXPECT_TRUE(lead.IsLooped());
    EXPECT_EQ(lead.loopStart, 0u);
    EXPECT_EQ(lead.loopLength, lead.length);
    // A whole number of wave cycles, so the loop over the full sample joins without a step.
    EXPECT_EQ(lead.length % Kiln::XmWrite::kSamplesPerCycle, 0u);
    EXPECT_EQ(lead.volume, 48);
    EXPECT_EQ(lead.relativeNote, 12);
    // The pitch factor is 2^((relative note + finetune / 128) / 12) × 4096; a transpose of 12 with
    // no finetune doubles 4096 to 8192.
    EXPECT_EQ(lead.pitchFactor, 8192);
    const auto& hit = song.instruments[1].samples.at(0);
    EXPECT_FALSE(hit.IsLooped());
    EXPECT_EQ(hit.length, uint32_t(0.1 * Kiln::XmWrite::kReferenceRate));
    EXPECT_LT(std::abs(hit.data.back()), 1000); // decayed

    // Row 0 of pattern 0, packed as the player reads it: both notes with their instruments.
    const auto& cells = module.patterns[0].cells;
    EXPECT_EQ(cells[0].note, 49);
    EXPECT_EQ(cells[0].instrument, 1);
    EXPECT_EQ(cells[1].note, 50);
    // A volume of 32 is stored in the volume column as 0x10 + 32.
    EXPECT_EQ(cells[1].volume, 0x10 + 32);
    EXPECT_EQ(cells[2].effect, 15);
    EXPECT_EQ(cells[2].parameter, 6);
    EXPECT_EQ(cells[8].note, 97);
    EXPECT_EQ(cells[10].note, 53);
    EXPECT_EQ(cells[10].effect, 10);
    EXPECT_EQ(cells[10].parameter, 0x0F);

    // Two silent ticks, then the first row sounds.
    const std::vector<int16_t> out = playback.Render(22050);
    // 459 is the number of output samples per tick at BPM 120.
    EXPECT_EQ(FirstNonZero(out), 2 * 459);
}

TEST(XmRecipeTest, MistakesAreReportedWithTheirLine) {
    struct Case {
        const char* recipe;
        const char* message;
    };
    const Case cases[] = {
        {"order 0\npattern 0 4\nH-4\nend\n", "line 3: bad note 'H-4'"},
        {"order 0\npattern 0 4\nC-4 3\nend\n", "line 3: instrument 3 is not defined"},
        {"channels 1\norder 0\npattern 0 4\nC-4 | C-4\nend\n", "line 4: the row has more cells"},
        {"order 0\npattern 0 4\n9: C-4\nend\n", "line 3: row 9 is past the pattern's 4 rows"},
        {"order 0\npattern 0 4\nC-4 . 65\nend\n", "line 3: bad volume '65'"},
        {"order 0\npattern 0 4\nC-4 . . G\nend\n", "line 3: bad effect 'G'"},
        {"order 1\npattern 0 4\nend\n", "the order names pattern 1, which is not defined"},
        {"pattern 0 4\nend\n", "needs an order line"},
        {"order 0\npattern 0 4\n", "is not closed with 'end'"},
        {"order 0\ntempo 3\n", "line 2: unknown word 'tempo'"},
        {"order 0\nbpm 20\n", "line 2: bpm takes one number from 32 to 255"},
        {"order 0\ninstrument 1\nwave organ\nend\n", "line 3: wave is sine, square, saw, triangle or noise"},
        {"order 0\ninstrument 1\nend\ninstrument 1\nend\n", "line 4: instrument 1 is defined twice"},
    };
    for (const Case& c : cases) {
        Module module;
        std::string error;
        // Every recipe must fail, and its error only has to contain the expected text, line prefix
        // included.
        EXPECT_FALSE(Kiln::XmWrite::ParseRecipe(c.recipe, module, error)) << c.recipe;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.recipe << "\ngave: " << error;
    }
}

TEST(XmRecipeTest, WriterStoresSampleFieldsAsThePlayerReadsThem) {
    Sample sample;
    sample.data = {0, 1000, -1000, 32767, -32768, 5};
    sample.finetune = -64;
    sample.relativeNote = -12;
    sample.volume = 20;
    Module module = OneChannelModule(sample);
    Sample eight = sample;
    eight.sixteenBit = false;
    module.instruments[0].samples.push_back(eight);
    Playback playback(module);
    const auto& loaded = playback.song.instruments[0].samples;
    ASSERT_EQ(loaded.size(), 2u);
    // The player keeps a copy of the last sample after the end.
    std::vector<int16_t> expected = sample.data;
    expected.push_back(sample.data.back());
    EXPECT_EQ(loaded[0].data, expected);
    EXPECT_EQ(loaded[0].volume, 20);
    // A finetune of -64 is half a semitone down, added to the relative note of -12.
    EXPECT_EQ(loaded[0].pitchFactor, int32_t(std::pow(2.0, (-0.5 - 12) / 12) * 4096));
    // Eight-bit storage keeps the high byte. For example, 1000 (0x03E8) comes back as 768, -1000
    // as -1024 and 5 as 0, followed by the copy of the last value.
    const std::vector<int16_t> high = {0, 768, -1024, 32512, -32768, 0, 0};
    EXPECT_EQ(loaded[1].data, high);
}

} // namespace
