/*
 * Checks TextFlow, which lays out marked-up text into paragraphs of lines and packs them into
 * pages that fit its area. Also checks PaneLog, which pages a story log through a MarkupLayout and
 * shows arrows and a scroll indicator. Each test gets a 128 × 128 window, app globals with a fresh
 * asset dictionary, and a font where every letter is a 6 × 10 solid cell and a space is 3 wide.
 * The geometry sets an indent of 10 and a bottom margin of 5, so the expected pages and positions
 * follow from these numbers. Drawing is checked by reading pixels back.
 */
#include "ui/TextFlow.h"
#include "GlWindow.h"
#include "PictureFiles.h"
#include "kiln/app/AppGlobals.h"
#include "kiln/input/KeyCodes.h"
#include "textformat/Registry.h"
#include "textformat/TextFormatFile.h"
#include "ui/MarkupLayout.h"
#include "ui/PaneLog.h"
#include "ui/UiFonts.h"

#include <png.h>

#include <gtest/gtest.h>

namespace {

using namespace Kiln;
using Echowood::UI::TextFlow;
using Echowood::UI::UiFonts;
using GraphicsTest::ReadPixel;

constexpr Color kBlack{0, 0, 0, 255};
constexpr Color kLog{220, 230, 240, 255};

// Letters 6 wide and a space 3 wide, 10 high, every letter a solid cell.
void WriteLogFont(const GraphicsTest::MountedFolder& files, const std::string& base) {
    std::string description = "<font><characters><char code='32' x='0' y='0' width='3' height='10'/>";
    for (int code = 'a'; code <= 'z'; ++code) {
        description += "<char code='" + std::to_string(code) + "' x='3' y='0' width='6' height='10'/>";
    }
    files.Write(base + ".xml", description + "</characters></font>");
    // The atlas is 16 × 10. Columns 0–2 belong to the space and stay empty, and columns 3–8 are
    // solid for the letters.
    std::vector<uint8_t> alpha(16 * 10, 0);
    for (int y = 0; y < 10; ++y) {
        std::fill_n(alpha.begin() + y * 16 + 3, 6, 255);
    }
    files.Write(base + ".png", GraphicsTest::PngFile(PNG_COLOR_TYPE_GRAY, 8, 16, 10, alpha));
}

class TextFlowTest : public testing::Test {
protected:
    // The window is opened before the globals are installed. The indent and margin are set on the
    // geometry before any flow is built from it.
    void SetUp() override {
        window = &GraphicsTest::OpenWindow(128, 128);
        AppGlobals::Install(globals.Get());
        globals->assets = MakeShared<AssetDict>();
        WriteLogFont(files, "res/fonts/log_normal");
        geometry.leftIndent = 10;
        geometry.bottomMargin = 5;
    }
    // The assets are released before the globals are uninstalled.
    void TearDown() override {
        globals->assets.Reset();
        AppGlobals::Install(nullptr);
    }

    GraphicsTest::MountedFolder files{"res/"};
    SmartPtr<AppGlobals> globals = MakeShared<AppGlobals>();
    GraphicsTest::Window* window = nullptr;
    UiFonts fonts;
    Echowood::TextFormat::Registry markup{{}};
    Echowood::TextFormat::TextFormatFile geometry;
};

TEST_F(TextFlowTest, ParagraphsFillPagesThatArePagedAndNewTextIsFound) {
    // Only the regular font exists: bold words are reported and draw nothing, the rest goes on.
    TextFlow flow(markup, geometry,
                  {&fonts.Info(UiFonts::LOG_NORMAL), &fonts.Info(UiFonts::LOG_BOLD), nullptr, nullptr}, kLog);
    flow.SetArea({10, 10, 100, 35});
    EXPECT_EQ(flow.PageCount(), 1) << "an empty log has one empty page";
    flow.Render(*window->screen);

    GraphicsTest::LogLines log;
    // Lines of 10 and a margin of 5: two paragraphs (10 + 5 + 10) fit 35, a third does not.
    EXPECT_EQ(flow.AddText(u"one[p]two[p]three[p]four[p]five"), 0);
    EXPECT_EQ(flow.PageCount(), 3);
    // The second page holds paragraphs 2 and 3, given by their indices.
    EXPECT_EQ(flow.Pages()[1]->first, 2u);
    EXPECT_EQ(flow.Pages()[1]->last, 3u);
    // "six" fills the second place on the page that "five" began, and "seven" opens a fourth page.
    EXPECT_EQ(flow.AddText(u"six[p][b]seven"), 2) << "the page where the new text begins";
    EXPECT_EQ(flow.PageCount(), 4);
    EXPECT_EQ(log.Count("Font could not be loaded: res/fonts/log_bold.xml"), 2);

    flow.SetCurrentPage(0);
    EXPECT_FALSE(flow.PreviousPage());
    EXPECT_TRUE(flow.NextPage());
    EXPECT_EQ(flow.CurrentPage(), 1);
    // A page past the end is clamped to the last page, 3.
    flow.SetCurrentPage(9);
    EXPECT_EQ(flow.CurrentPage(), 3);
    EXPECT_FALSE(flow.NextPage());

    // Page 2 ("five", "six"): the first line at the area's top, the second 15 lower.
    flow.SetCurrentPage(2);
    window->screen->Clear(kBlack);
    flow.Render(*window->screen);
    // The second line sits at 10 + 10 + 5 = 25. Row 21 lies in the margin between the lines, rows
    // 20–24.
    EXPECT_EQ(ReadPixel(*window->screen, 10, 10), kLog);
    EXPECT_EQ(ReadPixel(*window->screen, 10, 25), kLog);
    EXPECT_EQ(ReadPixel(*window->screen, 10, 21), kBlack) << "the bottom margin";
    EXPECT_EQ(ReadPixel(*window->screen, 10, 40), kBlack) << "page 3 is not drawn";

    // Clear goes back to a single empty page and puts the current page at 0.
    flow.Clear();
    EXPECT_EQ(flow.PageCount(), 1);
    EXPECT_EQ(flow.CurrentPage(), 0);
}

TEST_F(TextFlowTest, ANarrowerAreaLaysTheParagraphsOutAgain) {
    TextFlow flow(markup, geometry, {&fonts.Info(UiFonts::LOG_NORMAL), nullptr, nullptr, nullptr}, kLog);
    flow.SetArea({0, 0, 200, 200});
    flow.AddText(u"[pre]aaaa bbbb cccc dddd");
    ASSERT_EQ(flow.Paragraphs().size(), 1u);
    // At 200 wide, the four words (105 pixels) fit on one line.
    EXPECT_EQ(flow.Paragraphs()[0]->lines.size(), 1u);
    flow.SetArea({0, 0, 60, 200});
    // "aaaa " is 27 wide: two fit 60, and one the 50 left beside the indent.
    ASSERT_EQ(flow.Paragraphs()[0]->lines.size(), 3u);
    // Lines after the first begin at the 10-pixel indent.
    EXPECT_EQ(flow.Paragraphs()[0]->lines[1]->x, 10);
}

TEST_F(TextFlowTest, TheStoryLogDrawsItsCurrentPageAndTheIndicatorFollows) {
    Echowood::UI::MarkupLayout layout(markup, geometry,
                                      {&fonts.Info(UiFonts::LOG_NORMAL), nullptr, nullptr, nullptr}, kLog);
    GraphicsTest::LogLines quiet; // the arrow pictures are not there
    // The paging is horizontal, and the indent and margin are passed from the same geometry that
    // the layout uses.
    Echowood::UI::PaneLog log(Echowood::UI::PaneLog::Paging::Horizontal, true, geometry.leftIndent,
                              geometry.bottomMargin);
    log.SetTypesetter(&layout);
    log.SetArea({10, 10, 100, 35});
    for (const char16_t* entry : {u"one", u"two", u"three", u"four", u"five"}) {
        // Each call adds a separate entry, and so a separate paragraph.
        log.AddText(entry);
    }
    // Entries of one line (10) with 5 between them: two to a page.
    ASSERT_EQ(log.PageCount(), 3);
    EXPECT_EQ(log.CurrentPage(), 2) << "following new text";
    EXPECT_TRUE(log.Scroll()->IsVisible());
    // Of the four arrows only the first is shown on the last page. On the first page only the
    // second is shown.
    EXPECT_EQ(log.ArrowsShown(), (std::array<bool, 4>{true, false, false, false})) << "left only";
    log.OnKeyDown(Kiln::KEY_LEFT);
    log.OnKeyDown(Kiln::KEY_LEFT);
    // The third Left arrives at page 0 and leaves it there.
    log.OnKeyDown(Kiln::KEY_LEFT);
    EXPECT_EQ(log.CurrentPage(), 0);
    EXPECT_EQ(log.ArrowsShown(), (std::array<bool, 4>{false, true, false, false})) << "right only";
    log.OnKeyDown(Kiln::KEY_RIGHT);
    EXPECT_EQ(log.CurrentPage(), 1);

    window->screen->Clear(kBlack);
    log.Render(*window->screen);
    // Page 1 holds "three" and "four", drawn at rows 10 and 25. Row 22 falls in the margin between
    // them.
    EXPECT_EQ(ReadPixel(*window->screen, 10, 10), kLog) << "three";
    EXPECT_EQ(ReadPixel(*window->screen, 10, 25), kLog) << "four";
    EXPECT_EQ(ReadPixel(*window->screen, 10, 22), kBlack);
}

} // namespace
