/*
 * Tests for the debug console's text layout, its scrolling keys, the frame-rate counter, the
 * plot's sample window and easing bounds, and the resident-memory reading. Layout(768) returns a
 * View: how many rows fit, how many are shown, the first line, the top pixel, and whether lines
 * are hidden above or below. The console tests open the console with KEY_TILDE before sending
 * scroll keys.
 */
#include "ConsoleApp.h"

#include "kiln/debug/DebugPlot.h"
#include "kiln/debug/FpsCounter.h"

namespace {

using namespace Kiln;

TEST_F(ConsoleTest, ALongOutputShowsItsEndWithMarksWhereLinesAreHidden) {
    for (int i = 0; i < 1000; ++i) {
        overlay->AddLine("line " + std::to_string(i));
    }
    DebugOverlay::View view = overlay->Layout(768);
    EXPECT_EQ(view.visible, 106);
    EXPECT_EQ(view.shown, 106);
    // With 1000 lines and 106 rows, the view ends on the last line: 1000 - 106 = 894.
    EXPECT_EQ(view.first, 894);
    // Rows are 7 pixels high and the first starts at 7; the next test builds on the same spacing.
    EXPECT_EQ(view.top, 7);
    EXPECT_TRUE(view.above) << " ^^^";
    EXPECT_FALSE(view.below);

    Press({KEY_TILDE});
    app->InputKeyDown(KEY_SHIFT);
    // Shift+Up moves 20 lines at once: 894 - 20 = 874.
    Press({KEY_UP});
    app->InputKeyUp(KEY_SHIFT);
    view = overlay->Layout(768);
    EXPECT_EQ(view.first, 874);
    EXPECT_EQ(view.shown, 106);
    EXPECT_TRUE(view.above);
    EXPECT_TRUE(view.below) << " vvv";

    overlay->AddLine("new\nlines");
    EXPECT_EQ(overlay->Layout(768).first, 874) << "a view scrolled back stays on its lines";
}

TEST_F(ConsoleTest, ScrollingStopsAtBothEnds) {
    for (int i = 0; i < 200; ++i) {
        overlay->AddLine("line");
    }
    // 200 lines with 106 rows allow a scroll of 200 - 106 = 94 at most. Up and down move one line,
    // and the volume keys move 20. Five presses of VOLUME_UP from 22 stop at 0, and ten of
    // VOLUME_DOWN stop at 94.
    Press({KEY_TILDE});
    const struct {
        int key;
        int presses;
        int scroll; // after the presses, on a 768-pixel screen
    } steps[] = {
        {KEY_UP, 3, 3},        {KEY_VOLUME_DOWN, 1, 23},  {KEY_DOWN, 1, 22},
        {KEY_VOLUME_UP, 5, 0}, {KEY_VOLUME_DOWN, 10, 94}, {KEY_DOWN, 1, 93},
    };
    for (const auto& step : steps) {
        for (int i = 0; i < step.presses; ++i) {
            Press({step.key});
        }
        overlay->Layout(768);
        EXPECT_EQ(overlay->VerticalScroll(), step.scroll) << "key " << step.key;
    }
    Press({KEY_LEFT, KEY_RIGHT, KEY_RIGHT, KEY_LEFT});
    // The expected 10 fits a first LEFT held at 0, then two RIGHTs and a LEFT that each move 10.
    EXPECT_EQ(overlay->HorizontalScroll(), 10);
}

TEST_F(ConsoleTest, AShortOutputSitsJustAboveTheInputLine) {
    overlay->AddLine("one\ntwo\n");
    DebugOverlay::View view = overlay->Layout(768);
    EXPECT_EQ(view.shown, 2);
    // The two lines fill the last rows of 106, so the top is 7 + 7 × (106 - 2). The trailing
    // newline adds no empty line.
    EXPECT_EQ(view.top, 7 + 7 * 104);
    EXPECT_FALSE(view.above);
    EXPECT_FALSE(view.below);
}

TEST(FpsCounter, MeasuresFramesOverAQuarterSecond) {
    FpsCounter counter;
    for (int frame = 0; frame < 15; ++frame) {
        // Each frame is 65536 / 60 = 1092 units. Fifteen make 16380, still short of a quarter of
        // 65536 (16384), and the sixteenth passes it.
        counter.Update(65536 / 60);
    }
    EXPECT_EQ(counter.WholeRate(), 0) << "not a quarter second yet";
    counter.Update(65536 / 60);
    EXPECT_EQ(counter.WholeRate(), 60);
}

TEST(DebugPlot, KeepsTenSecondsOfSamplesAndEasesItsBounds) {
    int64_t value = 100;
    DebugPlot plot([&] { return value; });
    for (int step = 0; step < 150; ++step) {
        plot.Update(DebugPlot::kPeriod);
    }
    EXPECT_EQ(plot.Samples().size(), 100u);
    EXPECT_EQ(plot.Lower(), 100);
    EXPECT_EQ(plot.Upper(), 100);

    value = 300;
    for (int step = 0; step < 30; ++step) {
        plot.Update(DebugPlot::kPeriod);
    }
    EXPECT_EQ(plot.Upper(), 300) << "the upper bound reached the new largest sample";
    // After 30 samples of 300, 70 of the 100 samples are still 100.
    EXPECT_EQ(plot.Lower(), 100) << "older samples of 100 are still in the window";
    for (int step = 0; step < 100; ++step) {
        plot.Update(DebugPlot::kPeriod);
    }
    // 100 more samples replace every sample of 100.
    EXPECT_EQ(plot.Lower(), 300) << "once they left it, the lower bound followed";
}

TEST(DebugPlot, ABoundMovesHalfwayOncePerThirtiethOfASecond) {
    DebugPlot::Tracker tracker;
    tracker.Reset(100);
    // One full step moves from 100 halfway to 300.
    tracker.Update(DebugPlot::Tracker::kStep, 300);
    EXPECT_EQ(tracker.Value(), 200);
    tracker.Update(DebugPlot::Tracker::kStep - 1, 300);
    EXPECT_EQ(tracker.Value(), 200);
    // The leftover step plus 1 adds up to a full step, so it moves halfway from 200: 250. The next
    // line eases halfway toward 0: 125.
    tracker.Update(1, 300);
    EXPECT_EQ(tracker.Value(), 250);
    tracker.Update(DebugPlot::Tracker::kStep, 0);
    EXPECT_EQ(tracker.Value(), 125);
}

TEST(DebugOverlayMemory, ReadsTheResidentSet) {
    EXPECT_GT(DebugOverlay::ResidentKilobytes(), 0);
}

} // namespace
