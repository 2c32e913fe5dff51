/*
 * Checks how Typesetter turns a RichString and a box into positioned GlyphQuads. It covers
 * kerning, letter and line spacing, word breaking, alignment, white-space modes, line feeds,
 * cascaded formats and font fallback, plus the ScreenText single-line and multi-line forms that
 * share the same metrics. Each test runs on a fixture whose FontSet holds one font, "body", built
 * by Font16 with one kerning pair A–V of 3, and whose Format points at it. Results go through
 * Rows, which turns quads into x positions per line, so each expected number is a sum of glyph
 * widths, spacing and kerning.
 */
#include "kiln/text/Typesetter.h"
#include "FontFixture.h"
#include "kiln/text/Format.h"
#include "kiln/text/RichString.h"
#include "kiln/text/ScreenText.h"

#include <gtest/gtest.h>

namespace {

using namespace TextTest;
using namespace Kiln;
using Kiln::Text::Alignment;
using Kiln::Text::FontSet;
using Kiln::Text::Format;
using Kiln::Text::Typesetter;

// Glyphs 10 wide and 16 high for A to Z and a..z, V and W 11 wide, a space 5 wide.
SmartPtr<FontEx> Font16(const std::vector<PairSpec>& pairs = {}) {
    // The space takes the first picture cell; every glyph is 16 high, so each line is 16 high
    // before any line spacing is added.
    std::vector<GlyphSpec> glyphs{{' ', 5}};
    for (unsigned code = 'A'; code <= 'Z'; ++code) {
        // V and W are 11 wide, so "VA" puts A at 11, which cannot be mistaken for a kerned 7.
        glyphs.push_back({code, code == 'V' || code == 'W' ? 11 : 10});
    }
    for (unsigned code = 'a'; code <= 'z'; ++code) {
        glyphs.push_back({code, 10});
    }
    return MakeFont(glyphs, 16, pairs);
}

class TypesetterTest : public testing::Test {
protected:
    void SetUp() override {
        fonts->AddFont("body", Font16({{'A', 'V', 3}}));
        format.SetFontSet(fonts);
        format.SetFontName("body");
    }

    // x of each quad, row by row: one vector per distinct y.
    std::vector<std::vector<int32_t>> Rows(const std::vector<GlyphQuad>& quads) const {
        std::vector<std::vector<int32_t>> rows;
        int32_t y = -1;
        for (const GlyphQuad& quad : quads) {
            // A new row starts whenever y differs from the previous quad's, so quads must arrive
            // line by line; the rows.empty() check handles the first quad whatever the starting y.
            if (rows.empty() || quad.y != y) {
                rows.emplace_back();
                y = quad.y;
            }
            rows.back().push_back(quad.x);
        }
        return rows;
    }
    std::vector<GlyphQuad> Layout(const WideString& text, int32_t width, int32_t height = 0) {
        return typesetter.Layout(RichString(text, format), width, height);
    }

    // fonts is declared before typesetter, and members initialise in declaration order, so fonts
    // is already built when typesetter{fonts} runs; swapping the two lines would hand the
    // typesetter an unset pointer.
    SmartPtr<FontSet> fonts = MakeShared<FontSet>();
    Typesetter typesetter{fonts};
    Format format;
};

TEST_F(TypesetterTest, KerningPairsMoveTheRightGlyphLeft) {
    EXPECT_EQ(Rows(Layout(u"AV", 100)), (std::vector<std::vector<int32_t>>{{0, 7}})) << "10 − 3";
    EXPECT_EQ(Rows(Layout(u"VA", 100)), (std::vector<std::vector<int32_t>>{{0, 11}})) << "no pair V, A";
    // No kerning across a space: A's 10 plus the 5-wide space puts V at 15.
    EXPECT_EQ(Rows(Layout(u"A V", 100)), (std::vector<std::vector<int32_t>>{{0, 15}}))
        << "no kerning across words";
    // The single-line form kerns the same way.
    SmartPtr<ScreenText> single = ScreenText::SingleLine(fonts->GetFont("body"), kWhite, u"AV", 50, 0);
    // The single-line form reports the width it was given, 50, as Width(), and the glyph height,
    // 16, as Height().
    ASSERT_EQ(single->Quads().size(), 2u);
    EXPECT_EQ(single->Quads()[1].x, 7);
    EXPECT_EQ(single->Height(), 16);
    EXPECT_EQ(single->Width(), 50);
}

TEST_F(TypesetterTest, LettersAndLinesAreSpaced) {
    format.SetLetterSpacing(2);
    // Trace: A at 0, B at 10 + 2 = 12, the space at 24 takes 5 + 2, so C lands at 31.
    EXPECT_EQ(Rows(Layout(u"AB C", 100)), (std::vector<std::vector<int32_t>>{{0, 12, 31}}))
        << "2 per character";
    format.SetLetterSpacing(0);
    format.SetLineSpacing(4);
    // A box 30 high with lines of 16 and 4 between them shows two lines; 0 means no limit.
    EXPECT_EQ(Rows(Layout(u"ab cd ef", 25, 30)).size(), 2u);
    EXPECT_EQ(Rows(Layout(u"ab cd ef", 25, 0)).size(), 3u);
    EXPECT_EQ(Layout(u"ab cd ef", 25, 0).back().y, 40);
}

// Widths traced: in 35, three letters fill 30, so "abcdefg" splits 3, 3, 1. In 45, "ab" plus a
// space (25) leaves too little for the 70-wide word, so it moves down and splits 4 and 3. In 50,
// "ab cd" ends at 45 and " ef" would end at 70.
TEST_F(TypesetterTest, WordsTooLongForTheBox) {
    // Starting a line: split at the last character that fits.
    EXPECT_EQ(Rows(Layout(u"abcdefg", 35)),
              (std::vector<std::vector<int32_t>>{{0, 10, 20}, {0, 10, 20}, {0}}));
    // After other words: moved to a new line whole, then split there.
    EXPECT_EQ(Rows(Layout(u"ab abcdefg", 45)),
              (std::vector<std::vector<int32_t>>{{0, 10}, {0, 10, 20, 30}, {0, 10, 20}}));
    // A box narrower than one character still takes one per line.
    EXPECT_EQ(Rows(Layout(u"abc", 4)), (std::vector<std::vector<int32_t>>{{0}, {0}, {0}}));
    // Lines break at spaces when the next word does not fit.
    EXPECT_EQ(Rows(Layout(u"ab cd ef", 50)), (std::vector<std::vector<int32_t>>{{0, 10, 25, 35}, {0, 10}}));
}

TEST_F(TypesetterTest, LinesAreAlignedInTheBox) {
    struct Case {
        Alignment alignment;
        int32_t firstX; // "abcd" is 40 wide in a box of 100
    };
    // Right puts the 40-wide line at 100 − 40 = 60, and Centre at half that, 30.
    for (const Case& c :
         {Case{Alignment::Left, 0}, Case{Alignment::Right, 60}, Case{Alignment::Centre, 30}}) {
        format.SetAlignment(c.alignment);
        std::vector<GlyphQuad> quads = Layout(u"abcd", 100);
        ASSERT_EQ(quads.size(), 4u);
        EXPECT_EQ(quads.front().x, c.firstX) << "alignment " << static_cast<int>(c.alignment);
    }
}

TEST_F(TypesetterTest, WhiteSpaceIsTrimmedAndCollapsedOrKept) {
    struct Case {
        int32_t whiteSpace;
        std::vector<int32_t> xs; // quads of "  ab   cd   " (spaces draw nothing)
    };
    // Traced with a 5-wide space: COLLAPSE_TRIM drops the leading pair and shrinks the inner three
    // to one, so c sits at 20 + 5 = 25. COLLAPSE keeps one leading space, moving everything 5
    // right. KEEP_TRIM drops only the leading pair, leaving 15 between b and c. KEEP also keeps
    // the leading 10. Trailing spaces never add a quad.
    for (const Case& c :
         {Case{Format::COLLAPSE_TRIM, {0, 10, 25, 35}}, Case{Format::COLLAPSE, {5, 15, 30, 40}},
          Case{Format::KEEP_TRIM, {0, 10, 35, 45}}, Case{Format::KEEP, {10, 20, 45, 55}}}) {
        format.SetWhiteSpace(c.whiteSpace);
        std::vector<int32_t> xs;
        for (const GlyphQuad& quad : Layout(u"  ab   cd   ", 200)) {
            xs.push_back(quad.x);
        }
        EXPECT_EQ(xs, c.xs) << "white space " << c.whiteSpace;
    }
}

TEST_F(TypesetterTest, LineFeedsBreakLinesEvenWhenSpacesCollapse) {
    // The space before the line feed draws nothing and does not push "cd" off the left edge.
    EXPECT_EQ(Rows(Layout(u"ab \ncd", 200)), (std::vector<std::vector<int32_t>>{{0, 10}, {0, 10}}));
    // The empty middle line still advances y by 16, so "cd" sits at 2 × 16 = 32; line spacing is 0
    // in this fresh fixture.
    std::vector<GlyphQuad> blankLine = Layout(u"ab\n\ncd", 200);
    ASSERT_EQ(blankLine.size(), 4u);
    EXPECT_EQ(blankLine.back().y, 32) << "an empty line keeps its height";
    // Empty and all-space text give no quads at all, not an empty line.
    EXPECT_TRUE(Layout(u"", 200).empty());
    EXPECT_TRUE(Layout(u"   ", 200).empty());
}

TEST_F(TypesetterTest, ACascadedRunOverridesOnlyItsColour) {
    format.SetColour({10, 20, 30, 255});
    format.SetLetterSpacing(1);
    Format child;
    child.SetColour({200, 0, 0, 255});
    RichString text(u"ab", format);
    // The appended run sets only a colour; its other settings must come from the first run, which
    // the gap of 10 + 1 and srcHeight 16 below show.
    text.Append(u"cd", child);
    std::vector<GlyphQuad> quads = typesetter.Layout(text, 200, 0);
    ASSERT_EQ(quads.size(), 4u);
    EXPECT_EQ(quads[1].colour, (Color{10, 20, 30, 255}));
    EXPECT_EQ(quads[2].colour, (Color{200, 0, 0, 255}));
    EXPECT_EQ(quads[3].x - quads[2].x, 11) << "letter spacing and font come from the first run";
    EXPECT_EQ(quads[3].srcHeight, 16);

    // Resolving directly: bits set below win, the others come from above.
    SmartPtr<Format> parent = MakeShared<Format>(format);
    SmartPtr<Format> below = MakeShared<Format>(child);
    below->SetParent(parent.Get());
    // SetParent also links the parent back to below, as GetChild shows.
    EXPECT_EQ(parent->GetChild(), below.Get());
    // Here the resolved mask holds the parent's font-name and letter-spacing bits plus the colour
    // bit both set, and below's colour wins.
    SmartPtr<Format> resolved = Format::Resolve(*below, parent.Get());
    EXPECT_EQ(resolved->SetMask(), Format::FONT_NAME | Format::COLOUR | Format::LETTER_SPACING);
    EXPECT_EQ(resolved->Colour(), (Color{200, 0, 0, 255}));
    EXPECT_EQ(resolved->FontName(), "body");
    EXPECT_EQ(resolved->LetterSpacing(), 1);
    EXPECT_EQ(Format(*below).GetParent(), nullptr) << "a copy stands alone";
}

TEST_F(TypesetterTest, UnknownFontsFallBackToTheDefaultOrDrawNothing) {
    format.SetFontName("missing");
    // An unknown name in a non-empty set falls back to the set's default, the only font, "body".
    EXPECT_EQ(Layout(u"ab", 100).size(), 2u) << "the set's default font";
    Format bare; // no font set: the typesetter's, whose default is "body"
    EXPECT_EQ(typesetter.Layout(RichString(u"ab", bare), 100, 0).size(), 2u);
    // An empty set offers no font to fall back to, so nothing is laid out.
    Typesetter empty(MakeShared<FontSet>());
    EXPECT_TRUE(empty.Layout(RichString(u"ab", bare), 100, 0).empty());
    SmartPtr<ScreenText> nothing = ScreenText::SingleLine(nullptr, kWhite, u"ab", 40, 0);
    EXPECT_TRUE(nothing->Quads().empty());
}

TEST_F(TypesetterTest, IdeographsAreWordsOfTheirOwn) {
    fonts = MakeShared<FontSet>();
    fonts->AddFont("cjk", MakeFont({{0x4E00, 20}, {0x4E8C, 20}, {0x4E09, 20}}, 16));
    // Three 20-wide glyphs in a box of 45: two fill 40, and the third would reach 60, so it wraps
    // although the text has no space.
    Format cjk;
    cjk.SetFontSet(fonts);
    // Three ideographs without spaces break between any two of them.
    EXPECT_EQ(Rows(typesetter.Layout(RichString(u"\u4E00\u4E8C\u4E09", cjk), 45, 0)),
              (std::vector<std::vector<int32_t>>{{0, 20}, {0}}));
}

TEST_F(TypesetterTest, MultiLineTextStartsEachLineAtTheLeft) {
    // MultiLine takes no box: each line feed restarts at x 0, kerning still applies (V at 7), and
    // Width() is the wider line, "ab" at 20 against 17 for "AV".
    SmartPtr<ScreenText> text = ScreenText::MultiLine(fonts->GetFont("body"), u"AV\nab");
    std::vector<std::vector<int32_t>> rows = Rows(text->Quads());
    EXPECT_EQ(rows, (std::vector<std::vector<int32_t>>{{0, 7}, {0, 10}}));
    EXPECT_EQ(text->Quads().back().y, 16);
    EXPECT_EQ(text->Width(), 20);
    EXPECT_EQ(text->Height(), 16) << "the height of its first glyph";
}

} // namespace
