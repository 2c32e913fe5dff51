/*
 * Tests how FontEx loads a font description against a blank picture of a chosen size. It checks
 * how much of a damaged description survives, which FONT ERROR line is logged, the cap on kerning
 * pairs, fallback for missing glyphs, kerning in width measurement, and missing files. Parse names
 * every text-built font "fonts/damaged.xml", so logged errors can be matched by that name.
 */
#include "kiln/text/FontEx.h"
#include "FontFixture.h"
#include "GlWindow.h"

#include <gtest/gtest.h>

namespace {

using namespace TextTest;
using Kiln::FontEx;
using Kiln::MakeShared;
using Kiln::SmartPtr;

// The picture size matters only for the check that glyphs lie inside it; 256 by 64 holds all three
// test glyphs.
SmartPtr<FontEx> Parse(const std::string& text, int pictureWidth = 256, int pictureHeight = 64) {
    return MakeShared<FontEx>(text.data(), text.size(), MakeShared<BlankPicture>(pictureWidth, pictureHeight),
                              "fonts/damaged.xml");
}

// Three glyphs, A to C, 10 wide and 16 high, side by side from x 0 to 30, and one kerning pair
// A-B.
const char* const kThreeGlyphs =
    "<font><characters>"
    "<char code='65' x='0' y='0' width='10' height='16'/>"
    "<char code='66' x='10' y='0' width='10' height='16'/>"
    "<char code='67' x='20' y='0' width='10' height='16'/>"
    "</characters><kerning><pair left='65' right='66' distance='2'/></kerning></font>";

// Replaces only the first occurrence. The text must contain from, or std::string::replace throws
// out_of_range.
std::string Replace(std::string text, const std::string& from, const std::string& to) {
    text.replace(text.find(from), from.size(), to);
    return text;
}

struct DamagedCase {
    const char* what;
    std::string description;
    size_t glyphs;      // glyphs that stay
    size_t pairs;       // kerning pairs that stay
    const char* logged; // part of the FONT ERROR line, or null when nothing is wrong
};

class DamagedFontTest : public testing::TestWithParam<DamagedCase> {};

// A damaged case must log exactly one FONT ERROR line for the file and exactly one line with its
// specific message. A sound case logs nothing at all.
TEST_P(DamagedFontTest, LoadsAsFarAsItIsSound) {
    const DamagedCase& c = GetParam();
    GraphicsTest::LogLines log;
    SmartPtr<FontEx> font = Parse(c.description);
    EXPECT_EQ(font->GlyphCount(), c.glyphs);
    EXPECT_EQ(font->KerningCount(), c.pairs);
    if (c.logged) {
        ASSERT_EQ(log.Count("FONT ERROR fonts/damaged.xml"), 1) << testing::PrintToString(log.lines);
        EXPECT_EQ(log.Count(c.logged), 1) << log.lines.front();
    } else {
        EXPECT_TRUE(log.lines.empty()) << log.lines.front();
    }
}

// The cases show that loading stops at the first bad glyph, so glyphs after it are dropped too. A
// glyph at x 250 is 10 wide and ends at 260, past the 256-wide picture. A height that differs from
// the first glyph's drops the kerning pairs as well. A bad kerning pair drops the only pair here.
INSTANTIATE_TEST_SUITE_P(
    Descriptions, DamagedFontTest,
    testing::Values(DamagedCase{"sound", kThreeGlyphs, 3, 1, nullptr},
                    DamagedCase{"third without y", Replace(kThreeGlyphs, "x='20' y='0'", "x='20'"), 2, 1,
                                "glyph 2 is incomplete"},
                    DamagedCase{"empty attribute", Replace(kThreeGlyphs, "code='66'", "code=''"), 1, 1,
                                "glyph 1 is incomplete"},
                    DamagedCase{"negative width",
                                Replace(kThreeGlyphs, "width='10' height='16'/><char code='67'",
                                        "width='-3' height='16'/><char code='67'"),
                                1, 1, "negative or oversized"},
                    DamagedCase{"negative corner", Replace(kThreeGlyphs, "x='0' y='0'", "x='0' y='-5'"), 0, 1,
                                "negative or oversized"},
                    DamagedCase{"zero height",
                                Replace(kThreeGlyphs, "x='0' y='0' width='10' height='16'",
                                        "x='0' y='0' width='10' height='0'"),
                                0, 1, "negative or oversized"},
                    DamagedCase{"height changes",
                                Replace(kThreeGlyphs, "x='20' y='0' width='10' height='16'",
                                        "x='20' y='0' width='10' height='17'"),
                                2, 0, "not as high"},
                    DamagedCase{"outside the picture", Replace(kThreeGlyphs, "x='20' y='0'", "x='250' y='0'"),
                                2, 1, "1 glyphs lie outside the picture"},
                    DamagedCase{"kerning without distance", Replace(kThreeGlyphs, " distance='2'", ""), 3, 0,
                                "kerning pair 0"},
                    DamagedCase{"kerning far out", Replace(kThreeGlyphs, "distance='2'", "distance='99999'"),
                                3, 0, "kerning pair 0"},
                    DamagedCase{"not XML", "<font><characters>", 0, 0, "not a font description"},
                    DamagedCase{"no characters", "<font/>", 0, 0, nullptr}),
    [](const testing::TestParamInfo<DamagedCase>& param) {
        std::string name = param.param.what;
        // gtest parameter names accept only letters, digits and underscores. The cast avoids
        // passing a negative char to isalnum.
        for (char& c : name) {
            c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        }
        return name;
    });

// For i below 65536, each right code differs, so every pair is distinct. Most codes name no glyph,
// and the pairs are still counted.
std::string ManyPairs(int count) {
    std::string text =
        "<font><characters><char code='65' x='0' y='0' width='10' height='16'/></characters><kerning>";
    for (int i = 0; i < count; ++i) {
        text += "<pair left='" + std::to_string(i / 256) + "' right='" + std::to_string(i % 65536) +
                "' distance='1'/>";
    }
    return text + "</kerning></font>";
}

TEST(FontExTest, ThousandsOfKerningPairsLoadAndTooManyAreCut) {
    // 5000 pairs is within the cap and loads whole.
    EXPECT_EQ(Parse(ManyPairs(5000))->KerningCount(), 5000u);
    GraphicsTest::LogLines log;
    // Ten pairs over the cap: exactly kMaxKerningPairs remain, one line is logged, and the glyph
    // still loads.
    SmartPtr<FontEx> flooded = Parse(ManyPairs(static_cast<int>(FontEx::kMaxKerningPairs) + 10));
    EXPECT_EQ(flooded->KerningCount(), FontEx::kMaxKerningPairs);
    EXPECT_EQ(flooded->GlyphCount(), 1u);
    EXPECT_EQ(log.Count("kerning pairs; the pairs after them are ignored"), 1);
}

TEST(FontExTest, AMissingGlyphFallsBackToTheReplacementThenTheSmallestCode) {
    SmartPtr<FontEx> plain = MakeFont({{66, 7}, {65, 5}}, 12);
    ASSERT_NE(plain->GetGlyph('Z'), nullptr);
    // With no 'Z' and no U+FFFD glyph, the fallback is code 65, width 5, even though it is listed
    // second.
    EXPECT_EQ(plain->GetGlyph('Z')->width, 5) << "the smallest code is A";
    SmartPtr<FontEx> withReplacement = MakeFont({{65, 5}, {0xFFFD, 9}}, 12);
    EXPECT_EQ(withReplacement->GetGlyph('Z')->width, 9);
    // 'A' is 5 wide and 'Z' falls back to the replacement glyph at 9, giving 14.
    EXPECT_EQ(withReplacement->MeasureWidth(u"AZ"), 14);

    // A font with no glyphs has nothing to fall back to. Every lookup and measure gives null or
    // zero.
    SmartPtr<FontEx> empty = Parse("<font/>");
    EXPECT_EQ(empty->GetGlyph('A'), nullptr);
    EXPECT_EQ(empty->GetLineHeight(), 0);
    EXPECT_EQ(empty->MeasureWidth(u"ABC"), 0);
    EXPECT_FALSE(empty->IsUsable());
}

TEST(FontExTest, KerningNarrowsMeasuredPairs) {
    SmartPtr<FontEx> font = MakeFont({{'A', 12}, {'V', 11}}, 16, {{'A', 'V', 3}});
    EXPECT_EQ(font->GetKerning('A', 'V'), 3);
    EXPECT_EQ(font->GetKerning('V', 'A'), 0);
    // Kerning applies only in the listed order: AV is 12 + 11 - 3 = 20, while VA stays 23.
    EXPECT_EQ(font->MeasureWidth(u"AV"), 12 + 11 - 3);
    EXPECT_EQ(font->MeasureWidth(u"VA"), 12 + 11);
    EXPECT_EQ(font->GetLineHeight(), 16);
}

TEST(FontExTest, AMissingDescriptionOrPictureIsReportedAndDrawsNothing) {
    GraphicsTest::LogLines log;
    // Both paths fail, and each failure gets its own logged line.
    FontEx font("nowhere/font.xml", "nowhere/font.png");
    EXPECT_EQ(font.GlyphCount(), 0u);
    EXPECT_FALSE(font.IsUsable());
    EXPECT_EQ(log.Count("FONT ERROR nowhere/font.xml: cannot be read"), 1);
    EXPECT_EQ(log.Count("its picture nowhere/font.png cannot be loaded"), 1);
}

} // namespace
