/*
 * Feeds touch strokes through the UI rig's touch handlers and checks which keys reach the main
 * menu screen. It also checks the stroke recognizer's direction string directly, and that a
 * disabled gesture translator sends no key. Each parameterised case presses down at its first
 * point, moves through the middle points and lifts at the last, so a two-point case makes no move
 * at all.
 */
#include "TestScreens.h"
#include "UiRig.h"
#include "ui/StrokeRecognizer.h"

#include <gtest/gtest.h>

namespace {

using namespace UiTest;

struct StrokeCase {
    const char* name;
    std::vector<Kiln::Point> points; // down at the first, moves, up at the last
    std::vector<int> keys;           // reaching the screen, each pressed and released
};

class GestureTest : public testing::TestWithParam<StrokeCase> {
protected:
    UiRig rig{{"A"}};
};

TEST_P(GestureTest, StrokesBecomeKeys) {
    const StrokeCase& c = GetParam();
    // No bars: every touch is the content's, and the empty menu takes no key.
    rig.Start(Screens({{ScreenId::MainMenu, {"", "", {}, kNoBack, false}}}));
    ASSERT_TRUE(rig.EnterMainMenu());
    TestScreen& screen = Screen(rig.ui, ScreenId::MainMenu);
    rig.ui.OnTouchDown(c.points.front().x, c.points.front().y);
    // The loop stops one short of the end because the last point is the lift; with two points it
    // never runs.
    for (size_t i = 1; i + 1 < c.points.size(); ++i) {
        rig.ui.OnTouchMove(c.points[i].x, c.points[i].y);
    }
    rig.ui.OnTouchUp(c.points.back().x, c.points.back().y);
    // Down and up lists share one expectation, so a recognised stroke must both press and release
    // its key, and an unknown stroke must do neither.
    EXPECT_EQ(screen.keysDown, c.keys);
    EXPECT_EQ(screen.keysUp, c.keys);
}

// By these cases an 8-pixel drag is still a tap while 11 pixels is a swipe, an equal 30/30
// diagonal resolves horizontally, and several moves the same way give one key.
const StrokeCase kStrokes[] = {
    {"Tap", {{300, 300}, {300, 300}}, {Kiln::KEY_SELECT}},
    {"EightPixelSwipeIsATap", {{300, 300}, {308, 300}}, {Kiln::KEY_SELECT}},
    {"ElevenPixelsRight", {{300, 300}, {311, 300}}, {Kiln::KEY_RIGHT}},
    {"Left", {{300, 300}, {250, 290}}, {Kiln::KEY_LEFT}},
    {"Up", {{300, 300}, {290, 250}}, {Kiln::KEY_UP}},
    {"Down", {{300, 300}, {310, 360}}, {Kiln::KEY_DOWN}},
    {"DiagonalIsHorizontal", {{300, 300}, {330, 330}}, {Kiln::KEY_RIGHT}},
    {"RightRightIsOneRight", {{300, 300}, {320, 302}, {340, 300}, {360, 301}}, {Kiln::KEY_RIGHT}},
    {"UpRightDownOpensTheMap", {{300, 400}, {300, 350}, {300, 300}, {350, 300}, {350, 400}}, {Kiln::KEY_M}},
    {"DownRightUpOpensTheEquipment", {{300, 300}, {300, 400}, {400, 400}, {400, 300}}, {Kiln::KEY_C}},
    {"LeftUpRightDownLeft",
     {{400, 400}, {300, 400}, {300, 300}, {400, 300}, {400, 400}, {300, 400}},
     {Kiln::KEY_GAMING_A}},
    {"Unknown", {{300, 300}, {400, 300}, {400, 400}}, {}},
};

INSTANTIATE_TEST_SUITE_P(Cases, GestureTest, testing::ValuesIn(kStrokes),
                         [](const testing::TestParamInfo<StrokeCase>& param) { return param.param.name; });

TEST(GesturesTranslatorTest, RepeatedDirectionsAreRecordedOnceAndAnOffTranslatorIgnoresStrokes) {
    Echowood::UI::StrokeRecognizer recognizer;
    recognizer.Down(0, 0);
    recognizer.Move(20, 0);
    recognizer.Move(40, 5);
    recognizer.Move(45, 5); // too short to count
    // Two rightward moves give a single recorded direction, so the string holds one character.
    EXPECT_EQ(recognizer.Directions(), "3");
    recognizer.Move(45, 40);
    recognizer.Move(80, 40);
    // The first and third characters match: a direction is merged only with the one right before
    // it, so right after down is recorded again.
    EXPECT_EQ(recognizer.Directions(), "303");

    UiRig rig{{"A"}};
    rig.Start(Screens({{ScreenId::MainMenu, {"", "", {}, kNoBack, false}}}));
    ASSERT_TRUE(rig.EnterMainMenu());
    // With gestures switched off, the 40-pixel downward stroke below produces no key.
    rig.ui.GetGestures().SetEnabled(false);
    rig.ui.OnTouchDown(300, 300);
    rig.ui.OnTouchUp(300, 340);
    EXPECT_TRUE(Screen(rig.ui, ScreenId::MainMenu).keysDown.empty());
}

} // namespace
