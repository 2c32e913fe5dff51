#include "ui/PaneLog.h"

#include "TestContent.h"
#include "UiRig.h"
#include "kiln/input/KeyCodes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Echowood::UI::PaneLog;

// Paragraph heights come from the text: "h40" is 40 pixels tall.
int MeasureByName(const Kiln::WideString& markup, int, int) {
    return std::stoi(Kiln::WideToUtf8(markup).substr(1));
}

class PaneLogTest : public testing::Test {
protected:
    void SetUp() override { TestContent::MountContent(content.Path()); }
    void TearDown() override { TestContent::UnmountContent(); }
    // A log without scroll bar whose text area is `height` pixels high, paragraphs 10 pixels apart.
    std::unique_ptr<PaneLog> MakeLog(int height, bool follow = true) {
        auto log = std::make_unique<PaneLog>(PaneLog::Paging::None, follow, 18, 10);
        log->SetMeasure(MeasureByName);
        log->SetArea({0, 0, 300, height});
        return log;
    }
    static std::vector<std::pair<int, int>> Pages(const PaneLog& log) {
        std::vector<std::pair<int, int>> pages;
        for (const auto& page : log.Pages()) {
            pages.emplace_back(page.first, page.last);
        }
        return pages;
    }

    TestContent::TempFolder content;
    TestContent::LogRecorder recorder;
};

TEST_F(PaneLogTest, ParagraphsFillAPageWithTheirMarginsAndThenStartTheNext) {
    struct Case {
        std::vector<int> heights;
        int areaHeight;
        std::vector<std::pair<int, int>> pages;
    };
    const Case cases[] = {
        {{}, 100, {{0, -1}}},                      // an empty log has one empty page
        {{40, 40}, 100, {{0, 1}}},                 // 40 + 10 + 40 fits
        {{40, 50}, 100, {{0, 1}}},                 // 40 + 10 + 50 is exactly the height
        {{40, 51}, 100, {{0, 0}, {1, 1}}},         // one pixel more starts a new page
        {{30, 30, 30, 30}, 100, {{0, 1}, {2, 3}}}, // 30 + 10 + 30 + 10 + 30 > 100
        {{150, 20}, 100, {{0, 0}, {1, 1}}},        // a paragraph taller than a page has its own
    };
    for (const Case& test : cases) {
        auto log = MakeLog(test.areaHeight);
        for (int height : test.heights) {
            log->AddText(Kiln::Utf8ToWide("h" + std::to_string(height)));
        }
        EXPECT_EQ(Pages(*log), test.pages) << test.heights.size() << " paragraphs";
    }
}

TEST_F(PaneLogTest, NewTextTurnsToItsPageEvenAfterPagingBackAndPagingStopsAtTheEnds) {
    auto log = std::make_unique<PaneLog>(PaneLog::Paging::Horizontal, true, 18, 10);
    log->SetMeasure(MeasureByName);
    log->SetArea({0, 0, 300, 100});
    const int textHeight = log->TextArea().height;
    const std::string full = "h" + std::to_string(textHeight);
    for (int i = 0; i < 3; ++i) {
        log->AddText(Kiln::Utf8ToWide(full));
    }
    ASSERT_EQ(log->PageCount(), 3);
    EXPECT_EQ(log->CurrentPage(), 2);
    EXPECT_EQ(log->ArrowsShown(), (std::array<bool, 4>{true, false, false, false}));
    log->OnKeyDown(Kiln::KEY_RIGHT); // at the last page: nothing
    EXPECT_EQ(log->CurrentPage(), 2);
    log->OnKeyDown(Kiln::KEY_LEFT);
    log->OnKeyDown(Kiln::KEY_LEFT);
    log->OnKeyDown(Kiln::KEY_LEFT);
    log->OnKeyDown(Kiln::KEY_UP); // not a paging key of a horizontal log
    EXPECT_EQ(log->CurrentPage(), 0);
    EXPECT_EQ(log->ArrowsShown(), (std::array<bool, 4>{false, true, false, false}));
    log->AddText(Kiln::Utf8ToWide(full));
    EXPECT_EQ(log->CurrentPage(), 3);
    log->Clear();
    EXPECT_EQ(log->PageCount(), 1);
    EXPECT_FALSE(log->Scroll()->IsVisible());
    EXPECT_EQ(log->ArrowsShown(), (std::array<bool, 4>{}));

    // A log that does not follow new text shows the first page.
    auto still = MakeLog(100, false);
    for (int i = 0; i < 3; ++i) {
        still->AddText(u"h100");
    }
    EXPECT_EQ(still->CurrentPage(), 0);
}

TEST_F(PaneLogTest, TheStripHoldsTheArrowsAtItsEndsAndTheBarBetweenThem) {
    // Arrows 20 × 16, bars 100 long and 8 across, in a log of 300 × 200.
    const std::filesystem::path images = content.Path() / "data/res/res/images";
    for (const char* arrow : {"arrow_left", "arrow_right", "arrow_up", "arrow_down"}) {
        UiTest::WritePng(images / "arrows" / (std::string(arrow) + ".png"), 20, 16);
    }
    UiTest::WritePng(images / "scroll/bar_horizontal.png", 100, 8);
    UiTest::WritePng(images / "scroll/bar_vertical.png", 8, 100);
    UiTest::WritePng(images / "scroll/scroll_button.png", 12, 6);
    struct Case {
        PaneLog::Paging paging;
        Kiln::Rect text;
        PaneLog::Arrow first, second;
        Kiln::Rect firstArrow, secondArrow, bar;
    };
    const Case cases[] = {
        // A strip of 16 along the bottom; the bar centred in the 260 between the arrows.
        {PaneLog::Paging::Horizontal,
         {0, 0, 300, 184},
         PaneLog::kLeft,
         PaneLog::kRight,
         {0, 184, 20, 16},
         {280, 184, 20, 16},
         {100, 188, 100, 8}},
        // A strip of 20 down the right edge; the bar centred in the 168 between the arrows.
        {PaneLog::Paging::Vertical,
         {0, 0, 280, 200},
         PaneLog::kUp,
         PaneLog::kDown,
         {280, 0, 20, 16},
         {280, 184, 20, 16},
         {286, 50, 8, 100}},
    };
    for (const Case& test : cases) {
        PaneLog log(test.paging, false, 18, 10);
        log.SetArea({0, 0, 300, 200});
        const int direction = static_cast<int>(test.paging);
        EXPECT_EQ(log.TextArea(), test.text) << direction;
        EXPECT_EQ(log.ArrowPicture(test.first).Area(), test.firstArrow) << direction;
        EXPECT_EQ(log.ArrowPicture(test.second).Area(), test.secondArrow) << direction;
        EXPECT_EQ(log.Scroll()->Bar().Area(), test.bar) << direction;
    }
}

} // namespace
