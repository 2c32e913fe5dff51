/*
 * Tests the markup reader, line layout and format file. `Registry::Format` turns tagged text into
 * paragraphs of words, styled through a `LayoutState`. `Paragraph::Layout` breaks those paragraphs
 * into lines, and `TextFormatFile::Read` loads the indent, margin and named colours. The fixture's
 * four fonts have distinct line heights (16, 18, 17, 19), so `Describe` can tell a word's font
 * from its height alone. `Describe` also reads a word's colour from its first quad, then prints
 * each paragraph as one string that the cases compare against. `Lines` reduces a laid-out
 * paragraph to word counts and x offsets.
 */
#include "FontFixture.h"
#include "GlWindow.h"
#include "PictureFiles.h"
#include "textformat/LayoutState.h"
#include "textformat/Paragraph.h"
#include "textformat/Registry.h"
#include "textformat/TextFormatFile.h"

#include <gtest/gtest.h>

namespace {

using namespace Echowood::TextFormat;
using Kiln::Color;
using Kiln::FontEx;
using Kiln::SmartPtr;
using Kiln::WideString;
using TextTest::GlyphSpec;

// The colour every `LayoutState` here starts with; `Describe` prints a colour only when it differs
// from this one.
constexpr Color kDefault{200, 200, 200, 255};

// Lower-case letters `letterWidth` wide, a space 5 wide, lines `height` high.
SmartPtr<FontEx> Letters(int letterWidth, int height) {
    // The space is narrower than any letter, so widths in the layout tests separate cleanly: in
    // the regular font "aa " is 10 + 10 + 5 = 25.
    std::vector<GlyphSpec> glyphs{{' ', 5}};
    for (unsigned code = 'a'; code <= 'z'; ++code) {
        glyphs.push_back({code, letterWidth});
    }
    // Brackets, slash, '=' and a few capitals get glyphs too, because malformed tags come out as
    // plain text and must be measured like letters.
    for (unsigned code : {'[', ']', '/', '=', 'A', 'B', 'C', 'X'}) {
        glyphs.push_back({code, letterWidth});
    }
    return TextTest::MakeFont(glyphs, height);
}

class MarkupTest : public testing::Test {
protected:
    // A fresh state for each call, so bold, italic or a colour set by one case's tags cannot reach
    // the next case.
    LayoutState NewState() const { return LayoutState(kDefault, regular, bold, italic, boldItalic); }

    Paragraphs Format(const WideString& text) const {
        LayoutState state = NewState();
        Paragraphs paragraphs;
        // The state is passed by reference, so the tags' effects stay on this local copy only.
        registry.Format(text, state, paragraphs);
        return paragraphs;
    }

    // Paragraphs joined by " | " ("> " before an indented one); words by spaces as text:style
    // with {r,g,b} for a colour other than the default, "_" for a space and "<br>" for a break.
    std::string Describe(const Paragraphs& paragraphs) const {
        std::string out;
        for (const SmartPtr<Paragraph>& paragraph : paragraphs) {
            // The separator goes between paragraphs only. An empty last paragraph still adds " |
            // ", so "a[p]" reads "a | ".
            out += out.empty() ? "" : " | ";
            out += paragraph->indented ? "> " : "";
            std::string words;
            for (const SmartPtr<Word>& word : paragraph->words) {
                words += words.empty() ? "" : " ";
                // Breaks and separators print only their marker; their font and colour are not
                // shown.
                if (word->lineBreak) {
                    words += "<br>";
                    continue;
                }
                if (word->separator) {
                    words += "_";
                    continue;
                }
                // An empty word prints as '' so it can be told apart from a paragraph with no
                // words; an empty input gives "''".
                words += word->text.empty() ? "''" : Kiln::WideToUtf8(word->text);
                const FontEx* font = FontOf(*word);
                // Regular-font words, and words whose height matches no font, get no suffix.
                words += font == bold.Get()         ? ":b"
                         : font == italic.Get()     ? ":i"
                         : font == boldItalic.Get() ? ":bi"
                                                    : "";
                const Color colour = ColourOf(*word);
                // Only the red, green and blue parts are printed; alpha is left out.
                if (!(colour == kDefault)) {
                    words += "{" + std::to_string(colour.r) + "," + std::to_string(colour.g) + "," +
                             std::to_string(colour.b) + "}";
                }
            }
            out += words;
        }
        return out;
    }
    // The fonts differ in height, so a word's height tells its font.
    const FontEx* FontOf(const Word& word) const {
        // The four heights are distinct, so at most one font matches; nullptr when none does.
        for (const FontEx* font : {regular.Get(), bold.Get(), italic.Get(), boldItalic.Get()}) {
            if (font->GetLineHeight() == word.height) {
                return font;
            }
        }
        return nullptr;
    }
    static Color ColourOf(const Word& word) {
        // A word with no quads counts as the default colour, like the word measured with a missing
        // font in the test below.
        return word.screenText->Quads().empty() ? kDefault : word.screenText->Quads().front().colour;
    }

    // Width and height rise together across the four fonts, so each word's width also reveals its
    // font (regular 10, bold 12, italic 11, bold italic 13).
    SmartPtr<FontEx> regular = Letters(10, 16);
    SmartPtr<FontEx> bold = Letters(12, 18);
    SmartPtr<FontEx> italic = Letters(11, 17);
    SmartPtr<FontEx> boldItalic = Letters(13, 19);
    // Only "red" and "sea" are known names, so "[c=blue]" is left as text.
    Registry registry{{{u"red", {255, 0, 0, 255}}, {u"sea", {120, 200, 210, 255}}}};
};

// One input string and the `Describe` output expected for it.
struct MarkupCase {
    const char16_t* text;
    const char* paragraphs;
};

TEST_F(MarkupTest, EachTagAndEveryMalformedOneShownAsText) {
    // Tags nest: in "[b][i]x[/i] y[/b] z", x is bold italic, y keeps bold after "[/i]", and z is
    // regular after "[/b]". A tag also splits a word without a space, as in "a[b]c". An unclosed
    // or unknown tag stays as literal text.
    const MarkupCase cases[] = {
        {u"[b]Hello[/b] world", "Hello:b _ world"},
        {u"[i]a[/i]b", "a:i b"},
        {u"[b][i]x[/i] y[/b] z", "x:bi _ y:b _ z"},
        {u"[c=red]x[/c]y", "x{255,0,0} y"},
        {u"[c=sea][b]x", "x:b{120,200,210}"},
        {u"one[br]two", "one <br> two"},
        {u"one[p]two", "one | two"},
        {u"[pre]one[p]two", "> one | two"},
        {u"a  b", "a _ _ b"},
        {u"a[b]c", "a c:b"},
        {u"", "''"},
        {u"a[p]", "a | "},
        // White space at a paragraph's start is dropped, before or after tags that set a style.
        {u"one[p] two", "one | two"},
        {u"  one", "one"},
        {u"one[p] [b] two  three", "one | two:b _ _ three:b"},
        {u"[pre] [c=red] x", "> x{255,0,0}"},
        // Malformed or unknown: the text as it stands.
        {u"[x]y", "[x]y"},
        {u"[c=blue]x", "[c=blue]x"},
        {u"[c=]x", "[c=]x"},
        {u"[b", "[b"},
        {u"x[/b", "x [/b"},
        {u"[B]x", "[B]x"},
        {u"[[b]]", "[ ]:b"},
        {u"]", "]"},
        {u"[c=red x", "[c=red _ x"},
    };
    for (const MarkupCase& c : cases) {
        // The input is printed as UTF-8 on failure so the failing case can be found.
        EXPECT_EQ(Describe(Format(c.text)), c.paragraphs) << Kiln::WideToUtf8(c.text);
    }
}

TEST_F(MarkupTest, WordsAreMeasuredInTheirFontAndAMissingFontMeasuresMinusOne) {
    // Regular "ab" is 2 × 10 = 20, the space 5, and bold "ab" 2 × 12 = 24 with bold's line height
    // 18.
    Paragraphs paragraphs = Format(u"ab [b]ab");
    ASSERT_EQ(paragraphs.size(), 1u);
    const std::vector<SmartPtr<Word>>& words = paragraphs[0]->words;
    ASSERT_EQ(words.size(), 3u);
    EXPECT_EQ(words[0]->width, 20);
    EXPECT_EQ(words[1]->width, 5);
    EXPECT_EQ(words[2]->width, 24);
    EXPECT_EQ(words[2]->height, 18);
    // The state's line height is the maximum of the four fonts' heights, 19 from bold italic.
    EXPECT_EQ(NewState().LineHeight(), 19) << "the tallest of the four";

    // With no bold font, a bold word measures -1 and gets no quads.
    LayoutState noBold(kDefault, regular, nullptr, italic, boldItalic);
    Paragraphs missing;
    registry.Format(u"[b]ab", noBold, missing);
    EXPECT_EQ(missing[0]->words[0]->width, -1);
    EXPECT_TRUE(missing[0]->words[0]->screenText->Quads().empty());
}

// Word counts of each line, and each line's x.
std::vector<std::pair<size_t, int>> Lines(const Paragraph& paragraph) {
    std::vector<std::pair<size_t, int>> lines;
    for (const SmartPtr<Line>& line : paragraph.lines) {
        lines.emplace_back(line->words.size(), line->x);
    }
    return lines;
}

TEST_F(MarkupTest, ParagraphsBreakIntoLinesWithAHangingIndent) {
    // Units "aa " are 25 wide: four fit 100, three fit the indented 90.
    const WideString tenUnits = u"aa aa aa aa aa aa aa aa aa aa";
    Paragraphs plain = Format(tenUnits);
    // Pane width 100, indent 10, bottom margin 7 and line height 16, as the checks on x,
    // `bottomMargin`, `height` and `Height()` below show.
    plain[0]->Layout(100, 10, 7, 16);
    using Expected = std::vector<std::pair<size_t, int>>;
    // Ten units are 19 words (10 "aa" plus 9 spaces). Four units are 4 × 25 = 100 and fit exactly,
    // giving 8 words, 8 words, then the last 3 ("aa _ aa").
    EXPECT_EQ(Lines(*plain[0]), (Expected{{8, 0}, {8, 0}, {3, 0}}));

    Paragraphs indented = Format(u"[pre]" + tenUnits);
    indented[0]->Layout(100, 10, 7, 16);
    // The first line is at x 0 and 100 wide. Later lines sit at x 10 and have 90: three units are
    // 75 and a fourth "aa" would reach 95. That gives 8, 6 and the remaining 5 words.
    EXPECT_EQ(Lines(*indented[0]), (Expected{{8, 0}, {6, 10}, {5, 10}}));
    // The bottom margin is given only to a paragraph's last line.
    EXPECT_EQ(indented[0]->lines.back()->bottomMargin, 7);
    EXPECT_EQ(indented[0]->lines.front()->bottomMargin, 0);
    EXPECT_EQ(indented[0]->lines.front()->height, 16);
    // The height is the sum of the line heights plus the margin: 3 × 16 + 7 = 55.
    EXPECT_EQ(indented[0]->Height(), 3 * 16 + 7);

    // A new paragraph's first line is not indented, even when it is marked.
    Paragraphs second = Format(u"one[p][pre]two two two two two two");
    ASSERT_EQ(second.size(), 2u);
    second[1]->Layout(100, 10, 0, 16);
    EXPECT_EQ(second[1]->lines.front()->x, 0);
    EXPECT_EQ(second[1]->lines.back()->x, 10);
}

TEST_F(MarkupTest, LineBreaksAndOverlongWords) {
    using Expected = std::vector<std::pair<size_t, int>>;
    Paragraphs broken = Format(u"one[br]two");
    broken[0]->Layout(500, 0, 0, 16);
    // The break is a word of its own and ends the line it sits on: "one <br>" then "two".
    EXPECT_EQ(Lines(*broken[0]), (Expected{{2, 0}, {1, 0}}));

    // A word wider than the pane has a line of its own and overflows it; words are never split.
    Paragraphs wide = Format(u"ab abcdefghijkl ab");
    wide[0]->Layout(60, 0, 0, 16);
    // In a 60 pane, "ab _" is 25. "abcdefghijkl" is 12 × 10 = 120, so it takes its own line with
    // its trailing space, and the last "ab" goes to a third line.
    EXPECT_EQ(Lines(*wide[0]), (Expected{{2, 0}, {2, 0}, {1, 0}}));
    EXPECT_EQ(wide[0]->lines[1]->words[0]->width, 120);

    // A break that does not fit after other words opens a line and still ends it.
    Paragraphs late = Format(u"abcd abcd[br]x");
    late[0]->Layout(60, 0, 0, 16);
    // "abcd _" is 45, and a second "abcd" would reach 85. So the second "abcd" starts line two
    // together with the break, and "x" goes to a third line.
    EXPECT_EQ(Lines(*late[0]), (Expected{{2, 0}, {2, 0}, {1, 0}}));
}

// Reads the same path after each case rewrites or removes the file. A missing file gives indent 0
// and margin 0, while a file lacking those fields gives 10 and 5.
TEST(TextFormatFileTest, ColoursAndParagraphGeometry) {
    GraphicsTest::MountedFolder files("format/");
    GraphicsTest::LogLines log;
    struct Case {
        const char* what;
        const char* xml; // null: no file
        int indent;
        int margin;
        size_t colours;
    };
    const Case cases[] = {
        {"whole",
         "<f><left_indent>18</left_indent><bottom_margin>8</bottom_margin><color_list>"
         "<color><name>amber</name><r>255</r><g>196</g><b>96</b></color></color_list></f>",
         18, 8, 1},
        {"only the indent", "<f><left_indent>18</left_indent></f>", 10, 5, 0},
        {"no file", nullptr, 0, 0, 0},
        {"a colour out of range",
         "<f><color_list><color><name>hot</name><r>300</r><g>0</g><b>0</b></color>"
         "<color><name>cold</name><r>0</r><b>255</b></color></color_list></f>",
         10, 5, 1},
    };
    // The order matters: the last case leaves the file with the out-of-range colour in place for
    // the reread below.
    for (const Case& c : cases) {
        if (c.xml) {
            files.Write("text_format.xml", c.xml);
        } else {
            files.Remove("text_format.xml");
        }
        TextFormatFile file = TextFormatFile::Read("format/text_format.xml");
        EXPECT_EQ(file.leftIndent, c.indent) << c.what;
        EXPECT_EQ(file.bottomMargin, c.margin) << c.what;
        EXPECT_EQ(file.colours.size(), c.colours) << c.what;
    }
    // Rereads the file the final case left. "hot" is dropped for its red of 300, and "cold" is
    // kept.
    TextFormatFile last = TextFormatFile::Read("format/text_format.xml");
    ASSERT_EQ(last.colours.size(), 1u);
    EXPECT_EQ(last.colours[0].name, u"cold");
    EXPECT_EQ(last.colours[0].colour, (Color{0, 0, 255, 255})) << "a missing green counts 0";
    // At least one message, because that file is read twice.
    EXPECT_GE(log.Count("CLIENT CONFIGURATION ERROR Text colour left out"), 1);
}

} // namespace
