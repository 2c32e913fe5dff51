/*
 * Checks the instruction and credits screens, which scroll a tall picture through the area under
 * the logo and title, and checks how their scroll settings are read. The fixture writes into the
 * rig's content the instruction settings and a 600 × 2000 picture, the credits settings and a 768
 * × 500 picture, a list of UI effects that each have a short wav, and the music list. Each test
 * then starts in the main menu and reaches the screen through the app state. Expected scroll ends
 * come from the view heights below, so changing the logo, title or hotkeys bar height moves all of
 * them.
 */
#include "ScreensRig.h"

#include "Dirs.h"
#include "ui/PaneScroll.h"
#include "ui/screens/CreditsScreen.h"
#include "ui/screens/InstructionScreen.h"
#include "ui/screens/PaneScrollingPicture.h"

#include <gtest/gtest.h>

namespace {

using namespace ScreensTest;
using Echowood::AppState;
using Echowood::AppStateId;
using Echowood::ScreenId;

// The content's height: the area less the logo (60) and the title (50) and, for the
// instructions, the hotkeys bar (70).
constexpr int kCreditsView = 1024 - 60 - 50;
// With the 1024 area the credits view is 914 and this is 844, so the instructions' last scroll
// position is 2000 − 844 = 1156.
constexpr int kInstructionsView = kCreditsView - 70;

// The fixture's rig serves every TEST_F here except the credits key test, which builds a fresh rig
// for each key.
class ScrollingScreensTest : public testing::Test {
protected:
    // The files are written in the constructor, before any test calls StartInMainMenu on the rig.
    ScrollingScreensTest() {
        // The per-press step (43) and the held-key speed (120 px/s) that the tests expect both
        // come from this file.
        rig.Write("res/res/xml/instruction.xml",
                  "<instruction><velocity>120</velocity><line>43</line><image>images/instructions.png</image>"
                  "</instruction>");
        // The picture is 2000 high, far taller than the 844-pixel view, which leaves 1156 pixels
        // to scroll.
        rig.Png("res/res/images/instructions.png", 600, 2000);
        // Each effect gets an entry with the id ui_sfx/<name> and a wav of its own. This lets
        // rig.Effects() report exactly which effect played.
        std::string sfx = "<ui_sfx_list>";
        for (const char* effect :
             {"ding_select", "ding_up", "ding_down", "ding_enter", "ding_back", "scroll"}) {
            sfx += std::string("<sound><id>ui_sfx/") + effect + "</id><generic><file>" + effect +
                   ".wav</file></generic></sound>";
            TestContent::WriteWav(rig.content.Path() / "data/res/sfx" / (std::string(effect) + ".wav"),
                                  TestContent::Frames(30), 100);
        }
        // The list is closed only after the loop, once every effect's entry has been appended.
        rig.Write("res/res/xml/ui_sfx_list.xml", sfx + "</ui_sfx_list>");
        // The credits move at 1000 px/s, wait 0.5 s before moving and 1 s after the picture has
        // gone.
        rig.Write("res/res/xml/credits.xml",
                  "<credits><velocity>1000</velocity><delay_intro>0.5</delay_intro>"
                  "<delay_outro>1</delay_outro><image>images/credits.png</image></credits>");
        // The picture is 500 high, so it travels from the view's height (914) to −500, which is
        // 1414 pixels.
        rig.Png("res/res/images/credits.png", 768, 500);
        // Both music ids point at the same file, so only the id tells the credits music apart from
        // the theme.
        rig.Write(
            "res/res/xml/ui_music_list.xml",
            "<ui_music_list><sound><id>ui_music/main_theme</id><generic><file>theme.wav</file></generic>"
            "</sound><sound><id>ui_music/credits_mix</id><generic><file>theme.wav</file></generic></sound>"
            "</ui_music_list>");
    }

    // The reference dynamic_cast throws std::bad_cast if the Instructions screen is of another
    // type.
    Echowood::UI::InstructionScreen& Instructions() {
        return dynamic_cast<Echowood::UI::InstructionScreen&>(*rig.ui.GetScreen(ScreenId::Instructions));
    }

    ScreensRig rig;
};

// Here delay_intro is closed by delay_outro on the second line, which makes the file not
// well-formed.
TEST(ScrollSettingsTest, ADamagedFileIsReportedOnceAndKeepsTheDefaults) {
    TestContent::TempFolder content;
    TestContent::LogRecorder log;
    TestContent::MountContent(content.Path());
    TestContent::WriteText(content.Path() / "data/res/res/xml/credits.xml",
                           "<credits><velocity>1000</velocity>\n<delay_intro>0.5</delay_outro></credits>");
    // The whole read is rejected: none of the values before the error, such as the velocity 1000,
    // are kept.
    const Echowood::UI::ScrollSettings settings =
        Echowood::UI::ScrollSettings::Read(Echowood::RES_ROOT + "res/xml/credits.xml", true);
    const Echowood::UI::ScrollSettings defaults;
    // std::tie compares all four fields at once as tuples.
    EXPECT_EQ(std::tie(settings.velocity, settings.delayIntro, settings.delayOutro, settings.picture),
              std::tie(defaults.velocity, defaults.delayIntro, defaults.delayOutro, defaults.picture));
    // The error is logged once, with the path under the resource root and the line of the
    // mismatch.
    EXPECT_EQ(log.Lines(),
              (Strings{"[ECHOWOOD ERROR] XML ERROR Not well-formed: res/res/xml/credits.xml line 2: "
                       "mismatched tag\n"}));
    TestContent::UnmountContent();
}

// Only positive values are kept. An absent element, zero or a negative number each fall back to a
// velocity of 50 and a line of 40.
TEST(ScrollSettingsTest, ALineOrVelocityBelowOnePixelGivesTheDefault) {
    struct Case {
        const char* children;
        int velocity;
        int line;
    };
    const Case cases[] = {
        {"<velocity>120</velocity><line>43</line>", 120, 43},
        {"", 50, 40},
        {"<velocity>0</velocity><line>0</line>", 50, 40},
        {"<velocity>-5</velocity><line>-43</line>", 50, 40},
    };
    for (const Case& test : cases) {
        // SCOPED_TRACE labels any failure with the case's child elements.
        SCOPED_TRACE(test.children);
        // Each case gets a fresh folder, so one case's file cannot leak into the next.
        TestContent::TempFolder content;
        TestContent::MountContent(content.Path());
        TestContent::WriteText(content.Path() / "data/res/res/xml/instruction.xml",
                               std::string("<instruction>") + test.children + "</instruction>");
        const Echowood::UI::ScrollSettings settings =
            Echowood::UI::ScrollSettings::Read(Echowood::RES_ROOT + "res/xml/instruction.xml", false);
        EXPECT_EQ(settings.velocity, test.velocity);
        EXPECT_EQ(settings.line, test.line);
        TestContent::UnmountContent();
    }
}

// A press scrolls by a line with the scroll sound, and at either end is refused with that end's
// ding; the keys never cut the spoken instructions short.
TEST_F(ScrollingScreensTest, TheInstructionsScrollALinePerPressAndDingAtEitherEnd) {
    rig.StartInMainMenu();
    rig.heard.Clear();
    ASSERT_TRUE(rig.Go(AppStateId::Instructions));
    // The test waits until speech has begun, so that the key below arrives while the instructions
    // are still being spoken.
    ASSERT_TRUE(rig.RunUntil([this] { return !rig.player.IsSpeechQueueEmpty(); }));
    rig.Key(Kiln::KEY_DOWN);
    EXPECT_FALSE(rig.player.IsSpeechQueueEmpty()) << "a scroll cut the instructions short";
    rig.Settle();
    EXPECT_EQ(rig.Spoken(), (Strings{"Instruction_screen/title", "Instruction_screen/dialog"}));
    // One press has moved the picture by one line, from 0 to 43.
    EXPECT_EQ(Instructions().ScrollPosition(), 43);
    EXPECT_EQ(Instructions().LastScrollPosition(), 2000 - kInstructionsView);

    struct Press {
        int key;
        float position;
        const char* effect;
    };
    // From 43, Up reaches 0 with the scroll sound. A second Up at 0 is refused with ding_up and
    // stays at 0. Down then moves in 43-pixel steps.
    const Press presses[] = {
        {Kiln::KEY_UP, 0, "ui_sfx/scroll"},
        {Kiln::KEY_UP, 0, "ui_sfx/ding_up"},
        {Kiln::KEY_DOWN, 43, "ui_sfx/scroll"},
        {Kiln::KEY_DOWN, 86, "ui_sfx/scroll"},
    };
    for (const Press& press : presses) {
        rig.Press(press.key);
        EXPECT_EQ(Instructions().ScrollPosition(), press.position);
        EXPECT_EQ(rig.Effects(), (Strings{press.effect}));
    }
    // To the bottom: the last press stops at the end, the next one is refused.
    while (Instructions().ScrollPosition() < Instructions().LastScrollPosition()) {
        rig.Press(Kiln::KEY_DOWN);
        ASSERT_EQ(rig.Effects(), (Strings{"ui_sfx/scroll"}));
    }
    EXPECT_EQ(Instructions().ScrollPosition(), 2000 - kInstructionsView);
    rig.Press(Kiln::KEY_DOWN);
    EXPECT_EQ(rig.Effects(), (Strings{"ui_sfx/ding_down"}));
    EXPECT_EQ(Instructions().ScrollPosition(), 2000 - kInstructionsView);
}

// Held past a short delay, a key goes on at the velocity, and stops with the ding at the end.
TEST_F(ScrollingScreensTest, AKeyHeldOnScrollsOnUntilTheEnd) {
    rig.StartInMainMenu();
    ASSERT_TRUE(rig.Go(AppStateId::Instructions));
    rig.Settle();
    rig.heard.Clear();
    rig.ui.OnKeyDown(Kiln::KEY_DOWN);
    // While the key is held for one second, the picture moves one line at once and then keeps
    // moving.
    rig.Run(1);
    rig.ui.OnKeyUp(Kiln::KEY_DOWN);
    // A line at once, then 0.6 s at 120 pixels a second.
    const float afterASecond = Instructions().ScrollPosition();
    // The tolerance of 6 pixels allows for frame timing around the hold delay.
    EXPECT_NEAR(afterASecond, 43 + 72, 6);
    rig.Run(0.5);
    // After the key is released, half a second passes with no movement.
    EXPECT_EQ(Instructions().ScrollPosition(), afterASecond);
    // The whole hold plays the scroll sound only once.
    EXPECT_EQ(rig.Effects(), (Strings{"ui_sfx/scroll"}));

    rig.heard.Clear();
    rig.ui.OnKeyDown(Kiln::KEY_DOWN);
    // At 120 px/s the 1156 pixels take under ten seconds, so a 30-second hold is sure to reach the
    // end, where ding_down plays once.
    rig.Run(30);
    EXPECT_EQ(Instructions().ScrollPosition(), 2000 - kInstructionsView);
    EXPECT_EQ(rig.Effects(), (Strings{"ui_sfx/scroll", "ui_sfx/ding_down"}));
    rig.ui.OnKeyUp(Kiln::KEY_DOWN);
}

// The text starts at the top of the view, left of a strip with the scroll bar, whose knob goes
// from the bar's top to its bottom with the picture.
TEST_F(ScrollingScreensTest, TheInstructionsShowAScrollBarBesideThePicture) {
    rig.StartInMainMenu();
    ASSERT_TRUE(rig.Go(AppStateId::Instructions));
    rig.Settle();
    const Kiln::Rect& content = rig.ui.GetScreen(ScreenId::Instructions)->ContentArea();
    const Kiln::Rect& picture = Instructions().PictureArea();
    EXPECT_EQ(picture.y, content.y);
    // The picture leaves a 32-pixel strip at the right of the content area for the scroll bar.
    EXPECT_EQ(picture.width, content.width - 32);
    const Echowood::UI::PaneScroll& scroll = Instructions().Scroll();
    ASSERT_TRUE(scroll.IsVisible());
    const Kiln::Rect& bar = scroll.Bar().Area();
    EXPECT_GE(bar.x, picture.x + picture.width);
    EXPECT_LE(bar.x + bar.width, content.x + content.width);
    // At position 0 the knob's top meets the bar's top.
    EXPECT_EQ(scroll.Knob().Area().y, bar.y);
    rig.ui.OnKeyDown(Kiln::KEY_DOWN);
    rig.Run(30);
    rig.ui.OnKeyUp(Kiln::KEY_DOWN);
    // At the last position the knob's bottom meets the bar's bottom.
    EXPECT_EQ(scroll.Knob().Area().y + scroll.Knob().Area().height, bar.y + bar.height);
}

TEST_F(ScrollingScreensTest, ADraggedPictureLetGoKeepsMovingAndSlowsToAStop) {
    rig.StartInMainMenu();
    ASSERT_TRUE(rig.Go(AppStateId::Instructions));
    const Kiln::Rect& view = rig.ui.GetScreen(ScreenId::Instructions)->ContentArea();
    const int x = view.x + 100;
    int y = view.y + 700;
    rig.ui.OnTouchDown(x, y);
    for (int frame = 0; frame < 10; ++frame) {
        // Ten moves of 10 pixels raise the finger by 100 pixels, and the scroll position rises by
        // the same amount.
        y -= 10; // 600 pixels a second upwards
        rig.ui.OnTouchMove(x, y);
        rig.Step();
    }
    const float whenLetGo = Instructions().ScrollPosition();
    EXPECT_NEAR(whenLetGo, 100, 1);
    rig.ui.OnTouchUp(x, y);
    // After 0.2 s of coasting, the picture has moved well over 50 pixels beyond where it was let
    // go.
    rig.Run(0.2);
    const float coasting = Instructions().ScrollPosition();
    EXPECT_GT(coasting, whenLetGo + 50);
    // At 600 px/s slowing by 2000 px/s each second, the motion stops after 0.3 s, so one second is
    // enough. The extra half second below then shows no change.
    rig.Run(1);
    const float stopped = Instructions().ScrollPosition();
    rig.Run(0.5);
    EXPECT_EQ(Instructions().ScrollPosition(), stopped);
    // 600 px/s falling by 2000 px/s each second travels 90 pixels.
    EXPECT_NEAR(stopped, whenLetGo + 90, 15);
}

// The help key says the screen's help and the repeat key the instructions again; Back and
// select return to where the instructions were opened.
TEST_F(ScrollingScreensTest, TheInstructionsHaveHelpAndRepeatAndReturnWhereTheyWereOpenedFrom) {
    rig.StartInMainMenu();
    ASSERT_TRUE(rig.Go(AppStateId::Instructions));
    rig.Settle();
    rig.Press(Kiln::KEY_H);
    // The repeat key below says only the dialog, not the title.
    EXPECT_EQ(rig.Spoken(), (Strings{"Help/InstructionScreen"}));
    rig.Press(Kiln::KEY_R);
    EXPECT_EQ(rig.Spoken(), (Strings{"Instruction_screen/dialog"}));
    // Leaving with select plays no effect. The Escape below plays ding_back.
    rig.Press(Kiln::KEY_SELECT);
    EXPECT_EQ(rig.appState.Current(), AppStateId::MainMenu);
    EXPECT_TRUE(rig.Effects().empty());

    // Opening the instructions through a new game and the game menu makes the game menu the place
    // to return to.
    ASSERT_TRUE(rig.Go(AppStateId::NewGame));
    ASSERT_TRUE(rig.Go(AppStateId::GameMenu));
    ASSERT_TRUE(rig.Go(AppStateId::Instructions));
    rig.Settle();
    rig.Press(Kiln::KEY_ESCAPE);
    EXPECT_EQ(rig.appState.Current(), AppStateId::GameMenu);
    EXPECT_EQ(rig.Effects(), (Strings{"ui_sfx/ding_back"}));
}

TEST_F(ScrollingScreensTest, TheCreditsRiseThroughAfterAPauseOverTheirOwnMusic) {
    rig.StartInMainMenu();
    rig.heard.Clear();
    ASSERT_TRUE(rig.Go(AppStateId::Credits));
    auto& credits = dynamic_cast<Echowood::UI::CreditsScreen&>(*rig.ui.GetScreen(ScreenId::Credits));
    // On entering, the credits music is requested at once.
    EXPECT_EQ(rig.heard.Of("music"), (Strings{"ui_music/credits_mix"}));
    rig.Run(0.3);
    // At 0.3 s the 0.5 s pause is not over, so the picture's top still sits at the view's bottom
    // edge.
    EXPECT_EQ(credits.PictureTop(), kCreditsView);
    rig.Run(0.5);
    // At 0.8 s the picture has moved for 0.3 s at 1000 px/s, about 300 pixels.
    EXPECT_LT(credits.PictureTop(), kCreditsView - 100);
    rig.Run(2);
    // By 2.8 s the 1414 pixels were done at about 1.9 s. The screen stays on the credits because
    // the 1 s pause after them ends at about 2.9 s.
    EXPECT_EQ(credits.PictureTop(), -500);
    EXPECT_EQ(rig.appState.Current(), AppStateId::Credits);
    rig.Press(Kiln::KEY_LEFT);
    EXPECT_EQ(rig.appState.Current(), AppStateId::MainMenu);
}

// Left alone, the credits are read after their title and, once the picture has gone and the pause
// after it has passed, the main menu returns by itself.
TEST_F(ScrollingScreensTest, TheCreditsAreReadAndReturnToTheMainMenuByThemselves) {
    rig.StartInMainMenu();
    rig.heard.Clear();
    ASSERT_TRUE(rig.Go(AppStateId::Credits));
    auto& credits = dynamic_cast<Echowood::UI::CreditsScreen&>(*rig.ui.GetScreen(ScreenId::Credits));
    ASSERT_TRUE(rig.Settle());
    EXPECT_EQ(rig.Spoken(), (Strings{"Credits_screen/title", "Credits_screen/text"}));
    // 0.5 s of pause, (914 + 500) pixels at 1000 a second, then 1 s of pause: about 2.9 s in all.
    rig.Run(2.6);
    // After the settling and 2.6 s more, the picture has gone but the screen is still within the
    // pause that follows it.
    EXPECT_EQ(credits.PictureTop(), -500);
    EXPECT_EQ(rig.appState.Current(), AppStateId::Credits);
    // The main menu must follow within the next second, once that pause has run out.
    ASSERT_TRUE(rig.RunUntil([&] { return rig.appState.Current() == AppStateId::MainMenu; }, 1));
}

// The help key says what the screen is and stays; any other key leaves at once.
TEST_F(ScrollingScreensTest, OnTheCreditsHelpIsSaidAndAnyOtherKeyLeaves) {
    // Each key is tried in a fresh rig, so every one starts from the credits just entered.
    const struct {
        int key;
        AppStateId expectedState;
        const char* firstSaid; // after the key
    } kKeys[] = {
        {Kiln::KEY_H, AppStateId::Credits, "Help/CreditsScreen"},
        {Kiln::KEY_ESCAPE, AppStateId::MainMenu, "Menu_screen/title"},
        {Kiln::KEY_SELECT, AppStateId::MainMenu, "Menu_screen/title"},
        {Kiln::KEY_DOWN, AppStateId::MainMenu, "Menu_screen/title"},
    };
    for (const auto& key : kKeys) {
        SCOPED_TRACE(key.key);
        ScreensRig local;
        // At 50 px/s the 1414 pixels take over 28 s, so the credits are still moving when the key
        // arrives. The delays keep their defaults.
        local.Write("res/res/xml/credits.xml", "<credits><velocity>50</velocity></credits>");
        local.StartInMainMenu();
        ASSERT_TRUE(local.Go(AppStateId::Credits));
        ASSERT_TRUE(local.Settle());
        local.Press(key.key);
        EXPECT_EQ(local.appState.Current(), key.expectedState);
        ASSERT_FALSE(local.Spoken().empty());
        // For the help key, the help is the first thing said after the key. For the others, the
        // main menu's title is said first.
        EXPECT_EQ(local.Spoken().front(), key.firstSaid);
    }
}

} // namespace
