#include "GlWindow.h"
#include "kiln/debug/DebugOverlay.h"
#include "kiln/input/KeyCodes.h"
#include "kiln/vfs/PosixFile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <utility>

namespace {

using namespace Kiln;
using GraphicsTest::ReadPixel;

class QuietListener : public DebugOverlay::Listener {
public:
    void OnConsoleOpened() override {}
    void OnConsoleClosed() override {}
};

// Within one step of the screen's 5- and 6-bit channels.
void ExpectNear(const Color& seen, const Color& expected, const char* what) {
    EXPECT_LE(std::abs(seen.r - expected.r), 9) << what;
    EXPECT_LE(std::abs(seen.g - expected.g), 9) << what;
    EXPECT_LE(std::abs(seen.b - expected.b), 9) << what;
}

constexpr Color kWhiteColor{255, 255, 255, 255};
constexpr Color kVeiled{63, 63, 63, 255}; // white under black at 192 of 255

class ConsoleDrawingTest : public testing::Test {
protected:
    void SetUp() override {
        window = &GraphicsTest::OpenWindow(kWidth, kHeight);
        screen = window->screen.Get();
        screen->Clear(kWhiteColor);
        overlay = MakeShared<DebugOverlay>(listener);
    }
    void TearDown() override { diskActivity = false; }

    static constexpr int kWidth = 96;
    static constexpr int kHeight = 140; // 17 rows of output

    QuietListener listener;
    GraphicsTest::Window* window = nullptr;
    GfxContext* screen = nullptr;
    SmartPtr<DebugOverlay> overlay;
};

TEST_F(ConsoleDrawingTest, TheOpenConsoleVeilsTheGameAndShowsItsInputLine) {
    overlay->ToggleConsole();
    overlay->ConsoleKeyDown(KEY_A);
    overlay->Update(1); // the cursor's visible half
    overlay->Draw(*screen);

    ExpectNear(ReadPixel(*screen, 80, 30), kVeiled, "the veil over the game");
    // "> a": the point of '>' on the top row of the input line, the blank column before it.
    ExpectNear(ReadPixel(*screen, 2, kHeight - 7), kWhiteColor, "'>' drawn");
    ExpectNear(ReadPixel(*screen, 0, kHeight - 7), kVeiled, "a glyph's blank column");
    // The underline cursor after "> a", on the bottom row.
    ExpectNear(ReadPixel(*screen, 8 * 1 + 16 + 4, kHeight - 1), kWhiteColor, "cursor shown");
    ExpectNear(ReadPixel(*screen, 8 * 1 + 16 + 4, kHeight - 2), kVeiled, "the cursor is one row");
}

TEST_F(ConsoleDrawingTest, TheCursorBlinksAndHiddenLinesAreMarked) {
    for (int i = 0; i < 30; ++i) {
        overlay->AddLine("x");
    }
    overlay->ToggleConsole();
    overlay->Update(0x8001); // past the visible half: the cursor is off
    overlay->Draw(*screen);
    ExpectNear(ReadPixel(*screen, 16 + 4, kHeight - 1), kVeiled, "cursor hidden");
    // " ^^^" at the top: the peak of the first '^' (cell 1, column 3, top row).
    ExpectNear(ReadPixel(*screen, 8 + 3, 0), kWhiteColor, "^^^ shown");

    screen->Clear(kWhiteColor);
    overlay->ConsoleKeyDown(KEY_UP);
    overlay->Draw(*screen);
    // " vvv" two rows above the bottom: the point of the first 'v' (row 5, column 3).
    ExpectNear(ReadPixel(*screen, 8 + 3, kHeight - 14 + 5), kWhiteColor, "vvv shown");
}

TEST_F(ConsoleDrawingTest, DoubleSizedTextFillsCellsOfSixteenByFourteen) {
    overlay->Execute("textsize 2");
    overlay->ToggleConsole();
    overlay->ConsoleKeyDown(KEY_A);
    overlay->Update(1); // the cursor's visible half
    screen->Clear(kWhiteColor);
    overlay->Draw(*screen);
    // The top point of '>', at x = 2 of its cell at single size, becomes a block of 2 × 2 at
    // x = 4, fourteen rows above the bottom; the pixels beside the block stay veiled.
    for (const auto& [x, y] : {std::pair{4, kHeight - 14}, std::pair{5, kHeight - 13}}) {
        ExpectNear(ReadPixel(*screen, x, y), kWhiteColor, "'>' doubled");
    }
    ExpectNear(ReadPixel(*screen, 3, kHeight - 14), kVeiled, "before the doubled point");
    ExpectNear(ReadPixel(*screen, 6, kHeight - 14), kVeiled, "after the doubled point");
    // The cursor after "> a" (three cells of 16), two rows high.
    ExpectNear(ReadPixel(*screen, 16 * 3 + 8, kHeight - 1), kWhiteColor, "cursor shown");
    ExpectNear(ReadPixel(*screen, 16 * 3 + 8, kHeight - 2), kWhiteColor, "cursor two rows");
    ExpectNear(ReadPixel(*screen, 16 * 3 + 8, kHeight - 3), kVeiled, "cursor no higher");
}

TEST_F(ConsoleDrawingTest, TheClosedOverlayShowsTheDiskIconOncePerActivity) {
    overlay->Execute("floppy");
    screen->Clear({0, 0, 0, 255});
    diskActivity = true;
    overlay->Draw(*screen);
    ExpectNear(ReadPixel(*screen, kWidth - 1, kHeight - 1), Color{0x40, 0x70, 0xC0, 255}, "icon drawn");
    EXPECT_FALSE(diskActivity);

    screen->Clear({0, 0, 0, 255});
    overlay->Draw(*screen);
    ExpectNear(ReadPixel(*screen, kWidth - 1, kHeight - 1), Color{0, 0, 0, 255}, "no activity, no icon");
}

TEST_F(ConsoleDrawingTest, PlotsFillABandAtTheBottom) {
    overlay->Execute("plot");
    for (int i = 0; i < 5; ++i) {
        overlay->Update(DebugPlot::kPeriod);
    }
    overlay->Draw(*screen);
    ExpectNear(ReadPixel(*screen, kWidth / 2, 2), kWhiteColor, "above the band the game shows");
    ExpectNear(ReadPixel(*screen, 5, kHeight - 95), Color{127, 127, 127, 255}, "the band darkens by half");
}

} // namespace
