/*
 * Checks TextLabel's drawing: where alignment and vertical centring place the line, reuse of its
 * layout until something changes, and reporting a missing font once per layout. It also checks
 * that a PaneTitle centres its label on the bar picture. Each test gets a 128 × 64 window and app
 * globals with a fresh asset dictionary. The menu font has 'a' as a solid 6 × 10 cell and 'b' as a
 * blank 4 × 10 cell, so gold pixels show exactly where an 'a' landed.
 */
#include "GlWindow.h"
#include "PictureFiles.h"
#include "kiln/app/AppGlobals.h"
#include "ui/PaneTitle.h"
#include "ui/TextLabel.h"
#include "ui/UiFonts.h"

#include <png.h>

#include <gtest/gtest.h>

namespace {

using namespace Kiln;
using Echowood::UI::TextLabel;
using Echowood::UI::UiFonts;
using GraphicsTest::ReadPixel;
using Kiln::Text::Alignment;

constexpr Color kBlack{0, 0, 0, 255};
constexpr Color kGold{255, 200, 0, 255};

// The menu font: 'a' a solid cell 6 × 10, 'b' 4 × 10 with nothing drawn.
void WriteMenuFont(const GraphicsTest::MountedFolder& files) {
    files.Write("res/fonts/menu.xml",
                "<font><characters><char code='97' x='0' y='0' width='6' height='10'/>"
                "<char code='98' x='6' y='0' width='4' height='10'/></characters></font>");
    // The atlas is 10 × 10. Columns 0–5 are solid for 'a', and columns 6–9 stay empty for 'b'.
    std::vector<uint8_t> alpha(10 * 10, 0);
    for (int y = 0; y < 10; ++y) {
        std::fill_n(alpha.begin() + y * 10, 6, 255);
    }
    files.Write("res/fonts/menu.png", GraphicsTest::PngFile(PNG_COLOR_TYPE_GRAY, 8, 10, 10, alpha));
}

class TextLabelDrawingTest : public testing::Test {
protected:
    void SetUp() override {
        window = &GraphicsTest::OpenWindow(128, 64);
        AppGlobals::Install(globals.Get());
        globals->assets = MakeShared<AssetDict>();
    }
    void TearDown() override {
        globals->assets.Reset();
        AppGlobals::Install(nullptr);
    }

    GraphicsTest::MountedFolder files{"res/"};
    SmartPtr<AppGlobals> globals = MakeShared<AppGlobals>();
    GraphicsTest::Window* window = nullptr;
};

TEST_F(TextLabelDrawingTest, DrawsItsTextWhereItsAlignmentPutsItAndKeepsTheLayout) {
    WriteMenuFont(files);
    UiFonts fonts;
    TextLabel label;
    label.SetFont(&fonts.Info(UiFonts::MENU));
    label.SetColour(kGold);
    label.SetText(u"ba");
    label.SetArea({20, 10, 40, 30});
    label.SetVerticalCentring(true);
    label.SetAlignment(Kiln::Text::Alignment::Right);
    label.Render(*window->screen);
    // "ba" is 10 wide: right-aligned in 40 it starts at 50, the 'a' at 54..59; centred in 30
    // high, its 10 rows start 10 down.
    EXPECT_EQ(ReadPixel(*window->screen, 54, 20), kGold);
    EXPECT_EQ(ReadPixel(*window->screen, 59, 29), kGold);
    EXPECT_EQ(ReadPixel(*window->screen, 53, 20), kBlack) << "the 'b' draws nothing";
    EXPECT_EQ(ReadPixel(*window->screen, 54, 19), kBlack);
    EXPECT_EQ(ReadPixel(*window->screen, 54, 30), kBlack);
    EXPECT_EQ(label.Width(), 10);

    // The layout pointer is kept so the next renders can be checked for drawing from the same
    // layout.
    const ScreenText* laidOut = label.Typeset();
    label.Render(*window->screen);
    label.SetText(u"ba"); // the same text: nothing to do
    label.Render(*window->screen);
    EXPECT_EQ(label.Typeset(), laidOut) << "drawn from the same layout while nothing changes";
    label.SetColour(kBlack);
    // Changing the colour marks the label dirty. The next Render then lays the text out again.
    EXPECT_TRUE(label.IsDirty());
    label.Render(*window->screen);
    ASSERT_NE(label.Typeset(), nullptr);
    // The last quad belongs to the 'a', the only glyph with pixels.
    EXPECT_EQ(label.Typeset()->Quads().back().colour, kBlack) << "laid out again in the new colour";
}

// Each alignment puts the line where the player sees it: "ba" (10 wide, the 'a' 4 in) in an
// area 40 wide from x = 20.
TEST_F(TextLabelDrawingTest, EachAlignmentPlacesTheLineInItsArea) {
    WriteMenuFont(files);
    UiFonts fonts;
    struct Case {
        Alignment alignment;
        int firstGoldX; // the left edge of the 'a'
    };
    // Left puts the 'a' at 20 + 4. Centre puts the text at 20 + (40 − 10) / 2 = 35, so the 'a' is
    // at 39. Right puts the text at 60 − 10 = 50, so the 'a' is at 54.
    const Case kCases[] = {{Alignment::Left, 24}, {Alignment::Centre, 39}, {Alignment::Right, 54}};
    int top = 2;
    for (const Case& c : kCases) {
        TextLabel label;
        label.SetFont(&fonts.Info(UiFonts::MENU));
        label.SetColour(kGold);
        label.SetText(u"ba");
        // Each label is 12 high and placed 20 rows below the last, so no label's pixels overlap
        // another's. Row top + 5 lies inside the glyph.
        label.SetArea({20, top, 40, 12});
        label.SetAlignment(c.alignment);
        label.Render(*window->screen);
        EXPECT_EQ(ReadPixel(*window->screen, c.firstGoldX, top + 5), kGold) << static_cast<int>(c.alignment);
        EXPECT_EQ(ReadPixel(*window->screen, c.firstGoldX - 1, top + 5), kBlack)
            << static_cast<int>(c.alignment);
        top += 20;
    }
}

TEST_F(TextLabelDrawingTest, AMissingFontIsReportedOncePerLayoutNotEveryFrame) {
    UiFonts fonts;
    TextLabel label;
    // No file is written for the message font, so loading it fails.
    label.SetFont(&fonts.Info(UiFonts::MESSAGE));
    label.SetText(u"ab");
    GraphicsTest::LogLines log;
    for (int frame = 0; frame < 3; ++frame) {
        label.Render(*window->screen);
    }
    EXPECT_EQ(log.Count("CLIENT CONFIGURATION ERROR Font could not be loaded: res/fonts/message.xml"), 1);
    // A failed layout leaves no typeset text, yet it is not retried on every frame.
    EXPECT_EQ(label.Typeset(), nullptr);
    label.SetArea({0, 0, 50, 20});
    // A new area forces a new layout, and with it one more report.
    label.Render(*window->screen);
    EXPECT_EQ(log.Count("CLIENT CONFIGURATION ERROR Font could not be loaded"), 2);
}

TEST_F(TextLabelDrawingTest, TheTitleSetsItsTextInTheMiddleOfTheBar) {
    WriteMenuFont(files);
    // The bar picture is 100 × 40, and its height is what the title centres on. The area's height
    // of 0 is not used for this.
    files.Write("res/images/title.png",
                GraphicsTest::PngFile(PNG_COLOR_TYPE_GRAY, 8, 100, 40, std::vector<uint8_t>(100 * 40, 0)));
    UiFonts fonts;
    Echowood::UI::PaneTitle title("res/res/images/title.png", u"a", kGold, Alignment::Left,
                                  &fonts.Info(UiFonts::MENU));
    title.Initialize();
    title.SetArea({4, 8, 100, 0});
    EXPECT_EQ(title.Label().Area().y, 8 + 20 - 5) << "the bar's middle less half the line height";
    title.Render(*window->screen);
    // The line's first row is 23, so row 23 is gold and row 22 above it is still black.
    EXPECT_EQ(ReadPixel(*window->screen, 4 + 6, 23), kGold);
    EXPECT_EQ(ReadPixel(*window->screen, 4 + 6, 22), kBlack);
}

} // namespace
