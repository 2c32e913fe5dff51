#include "ScreensRig.h"

#include "ui/screens/EndGameScreen.h"

#include "logic/PlayManager.h"
#include "logic/PlayViews.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

namespace {

using namespace ScreensTest;
using Echowood::AppState;
using Echowood::AppStateId;
using Echowood::ScreenId;

// Makes a label of the rig's catalogue last `milliseconds`, long enough to press a key while it
// is being said.
void Lengthen(ScreensRig& rig, const std::string& label, int milliseconds) {
    std::ifstream in(rig.content.Path() / "data/res/res/xml/ui_sound_list.xml");
    const std::string list((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t file = list.find("<file>", list.find("<id>" + label + "</id>")) + 6;
    TestContent::WriteWav(rig.content.Path() / "data/res/dialogs" /
                              list.substr(file, list.find("</file>", file) - file),
                          TestContent::Frames(milliseconds), 1000);
}

// A story ends the game through the play manager, which shows the end on the screen's pane.
enum class KeyAt { None, DuringTitle, AfterTitle };

struct Ending {
    const char* name;
    bool tryAgain;
    KeyAt key;
    AppStateId expectedState;
};

const Ending kEndings[] = {
    {"a second try, left to pass", true, KeyAt::None, AppStateId::MainMenu},
    {"a second try, a key once its title is said", true, KeyAt::AfterTitle, AppStateId::MainMenu},
    {"a second try, a key during its title is dropped", true, KeyAt::DuringTitle, AppStateId::MainMenu},
    {"a final end, left to pass", false, KeyAt::None, AppStateId::Credits},
    {"a final end, a key once its title is said", false, KeyAt::AfterTitle, AppStateId::Credits},
    {"a final end, a key during its title is dropped", false, KeyAt::DuringTitle, AppStateId::Credits},
};

TEST(EndGameTest, AnEndStaysToBeReadThenReturnsToTheMainMenuOrGoesOnToTheCredits) {
    const float hold = Echowood::UI::EndGameScreen::kHoldSeconds;
    for (const Ending& ending : kEndings) {
        SCOPED_TRACE(ending.name);
        ScreensRig rig;
        Lengthen(rig, "EndGame_screen/title", 1000);
        Lengthen(rig, "EndGame_screen/title_try_again", 1000);
        rig.StartInMainMenu();
        Echowood::Logic::PlayViews views;
        views.endGame = Echowood::UI::FindEndGameView(rig.ui);
        ASSERT_NE(views.endGame, nullptr);
        rig.playManager.SetViews(views);
        ASSERT_TRUE(rig.Go(AppStateId::NewGame));
        rig.Settle();
        rig.playManager.EndGame("images/end.png", ending.tryAgain);
        rig.heard.Clear();
        ASSERT_TRUE(rig.appState.SetState(AppStateId::EndGame));
        // Keys count once the veil has lifted, while the title is still being said.
        ASSERT_TRUE(rig.RunUntil([&] { return !rig.ui.IsFading(); }));
        // An end that offers a second try says so instead of "The end".
        ASSERT_EQ(rig.Spoken(),
                  (Strings{ending.tryAgain ? "EndGame_screen/title_try_again" : "EndGame_screen/title"}));
        EXPECT_EQ(rig.appState.Current(), AppStateId::EndGame);
        if (ending.key == KeyAt::DuringTitle) {
            rig.Key(Kiln::KEY_SELECT);
            rig.Step();
            EXPECT_EQ(rig.appState.Current(), AppStateId::EndGame);
        }
        ASSERT_TRUE(rig.Settle());
        if (ending.key == KeyAt::AfterTitle) {
            rig.Key(Kiln::KEY_SELECT);
            rig.Step();
            EXPECT_EQ(rig.appState.Current(), ending.expectedState);
        } else {
            // Said, the title stays on screen a few seconds before the screen moves on.
            rig.Run(hold - 0.5);
            EXPECT_EQ(rig.appState.Current(), AppStateId::EndGame);
            ASSERT_TRUE(rig.RunUntil([&] { return rig.appState.Current() != AppStateId::EndGame; }, 1));
        }
        rig.RunUntil([&] { return rig.appState.Current() != AppStateId::EndGame && !rig.ui.IsFading(); });
        EXPECT_EQ(rig.appState.Current(), ending.expectedState);
        // The end keeps the story's music.
        EXPECT_TRUE(rig.heard.Of("music").empty() || ending.expectedState == AppStateId::Credits);
    }
}

TEST(EndGameTest, TheEndPictureComesFromTheInterfaceArchive) {
    ScreensRig rig;
    rig.Png("res/res/images/end.png", 500, 300);
    rig.StartInMainMenu();
    Echowood::Logic::EndGameView* view = Echowood::UI::FindEndGameView(rig.ui);
    ASSERT_NE(view, nullptr);
    view->SetEnding("images/end.png", false);
    const auto& pane =
        dynamic_cast<Echowood::UI::PaneEndGame&>(dynamic_cast<Echowood::UI::EndGameScreen&>(*view).View());
    EXPECT_EQ(pane.Picture().Width(), 500);
    EXPECT_FALSE(pane.IsSkippable());
    view->SetEnding("images/missing.png", true);
    EXPECT_FALSE(pane.Picture().HasImage());
    EXPECT_TRUE(pane.IsSkippable());
}

} // namespace
