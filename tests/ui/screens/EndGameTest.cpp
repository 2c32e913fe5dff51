#include "ScreensRig.h"

#include "ui/screens/EndGameScreen.h"

#include "logic/PlayManager.h"
#include "logic/PlayViews.h"

#include <gtest/gtest.h>

namespace {

using namespace ScreensTest;
using Echowood::AppState;

constexpr int kEndGame = 27;
constexpr int kCredits = 28;

// A story ends the game through the play manager, which shows the end on the screen's pane.
struct Ending {
    const char* name;
    bool tryAgain;
    int keyDuringTitle; // 0: none
    int expectedState;
};

const Ending kEndings[] = {
    {"a second try, heard to the end", true, 0, AppState::kMainMenu},
    {"a second try, skipped", true, Kiln::KEY_SELECT, AppState::kMainMenu},
    {"a final end, heard to the end", false, 0, kCredits},
    {"a final end, a key does nothing", false, Kiln::KEY_SELECT, kCredits},
};

TEST(EndGameTest, AnEndReturnsToTheMainMenuOrGoesOnToTheCredits) {
    for (const Ending& ending : kEndings) {
        SCOPED_TRACE(ending.name);
        ScreensRig rig;
        rig.StartInMainMenu();
        Echowood::Logic::PlayViews views;
        views.endGame = Echowood::UI::FindEndGameView(rig.ui);
        ASSERT_NE(views.endGame, nullptr);
        rig.playManager.SetViews(views);
        ASSERT_TRUE(rig.Go(AppState::kNewGame));
        rig.Settle();
        rig.playManager.EndGame("images/end.png", ending.tryAgain);
        rig.heard.Clear();
        ASSERT_TRUE(rig.appState.SetState(kEndGame));
        // Keys count once the veil has lifted, while the title is still being said.
        ASSERT_TRUE(rig.RunUntil([&] { return !rig.ui.IsFading(); }));
        ASSERT_EQ(rig.Spoken(), (Strings{"EndGame_screen/title"}));
        EXPECT_EQ(rig.appState.Current(), kEndGame);
        if (ending.keyDuringTitle != 0) {
            rig.Key(ending.keyDuringTitle);
            rig.Step();
            // A final end is not left by a key: it still goes on to the credits below.
            if (ending.tryAgain) {
                EXPECT_EQ(rig.appState.Current(), AppState::kMainMenu);
            }
        }
        rig.RunUntil([&] { return rig.appState.Current() != kEndGame && !rig.ui.IsFading(); });
        EXPECT_EQ(rig.appState.Current(), ending.expectedState);
        // The end keeps the story's music.
        EXPECT_TRUE(rig.heard.Of("music").empty() || ending.expectedState == kCredits);
    }
}

TEST(EndGameTest, TheEndPictureComesFromTheInterfaceArchive) {
    ScreensRig rig;
    rig.Png("res/res/images/end.png", 500, 300);
    rig.StartInMainMenu();
    Echowood::Logic::EndGameView* view = Echowood::UI::FindEndGameView(rig.ui);
    ASSERT_NE(view, nullptr);
    view->SetEnding("images/end.png", false);
    const auto& pane = dynamic_cast<Echowood::UI::PaneEndGame&>(*view);
    EXPECT_EQ(pane.Picture().Width(), 500);
    EXPECT_FALSE(pane.IsSkippable());
    view->SetEnding("images/missing.png", true);
    EXPECT_FALSE(pane.Picture().HasImage());
    EXPECT_TRUE(pane.IsSkippable());
}

} // namespace
