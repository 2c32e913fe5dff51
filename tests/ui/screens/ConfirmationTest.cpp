/*
 * Checks the quit and new-game questions: what is said on entering them, where each answer and
 * Back lead depending on the screen the question was asked from, and that starting a new game over
 * an automatic save asks first. Each case of the answers table gets its own rig, so a state
 * reached by one case, such as Quit, does not carry into the next.
 */
#include "ScreensRig.h"

#include <gtest/gtest.h>

namespace {

using namespace ScreensTest;
using Echowood::AppState;
using Echowood::AppStateId;
using Echowood::ScreenId;

class ConfirmationTest : public testing::Test {
protected:
    ScreensRig rig;
};

// The title, the question, then "no", which has the focus: Return pressed once more by habit
// answers no.
TEST_F(ConfirmationTest, TheTitleAndQuestionAreSaidThenNo) {
    rig.StartInMainMenu();
    rig.heard.Clear();
    ASSERT_TRUE(rig.Go(AppStateId::QuitConfirmation));
    rig.Settle();
    EXPECT_EQ(rig.Spoken(),
              (Strings{"CloseGame_screen/title", "CloseGame_screen/description", "Universal_screen/no"}));
    EXPECT_EQ(rig.MenuLabels(), (Strings{"Universal_screen/no", "Universal_screen/yes"}));
    // Help is said alone; then Up at the first item only dings, since the list stops at its ends,
    // and Down past the last item dings down.
    rig.Press(Kiln::KEY_H);
    EXPECT_EQ(rig.Spoken(), (Strings{"Help/CloseGameScreen"}));
    rig.Press(Kiln::KEY_UP);
    EXPECT_EQ(rig.Effects(), (Strings{"ui_sfx/ding_up"}));
    rig.Press(Kiln::KEY_DOWN);
    EXPECT_EQ(rig.Spoken(), (Strings{"Universal_screen/yes"}));
    rig.Press(Kiln::KEY_DOWN);
    EXPECT_EQ(rig.Effects(), (Strings{"ui_sfx/ding_down"}));
}

// Where each answer and Back lead, by where the question was asked from.
struct Answer {
    const char* name;
    AppStateId question;
    AppStateId from;
    // Pressed in order once the question has settled; "no" starts with the focus, so Select alone
    // answers no and Down then Select answers yes.
    std::vector<int> keys;
    AppStateId expectedState;
};

// Back returns to the screen the question came from, while "no" always leads to the main menu,
// even when asked from the profiles.
const Answer kAnswers[] = {
    {"quit: yes",
     AppStateId::QuitConfirmation,
     AppStateId::MainMenu,
     {Kiln::KEY_DOWN, Kiln::KEY_SELECT},
     AppStateId::Quit},
    {"quit: no",
     AppStateId::QuitConfirmation,
     AppStateId::MainMenu,
     {Kiln::KEY_SELECT},
     AppStateId::MainMenu},
    {"quit: no from the profiles",
     AppStateId::QuitConfirmation,
     AppStateId::Profiles,
     {Kiln::KEY_SELECT},
     AppStateId::MainMenu},
    {"quit: Back from the profiles",
     AppStateId::QuitConfirmation,
     AppStateId::Profiles,
     {Kiln::KEY_ESCAPE},
     AppStateId::Profiles},
    {"quit: Back from the main menu",
     AppStateId::QuitConfirmation,
     AppStateId::MainMenu,
     {Kiln::KEY_ESCAPE},
     AppStateId::MainMenu},
    {"new game: yes",
     AppStateId::NewGameConfirmation,
     AppStateId::MainMenu,
     {Kiln::KEY_DOWN, Kiln::KEY_SELECT},
     AppStateId::Play},
    {"new game: no",
     AppStateId::NewGameConfirmation,
     AppStateId::MainMenu,
     {Kiln::KEY_SELECT},
     AppStateId::MainMenu},
    {"new game: Back",
     AppStateId::NewGameConfirmation,
     AppStateId::MainMenu,
     {Kiln::KEY_ESCAPE},
     AppStateId::MainMenu},
};

TEST_F(ConfirmationTest, AnswersAndBackLeadWhereTheQuestionSays) {
    for (const Answer& answer : kAnswers) {
        SCOPED_TRACE(answer.name);
        // A fresh rig per case keeps one case's answer from changing the next case's starting
        // state.
        ScreensRig local;
        local.StartInMainMenu();
        // A starting screen other than the main menu is reached by way of Options.
        if (answer.from != AppStateId::MainMenu) {
            ASSERT_TRUE(local.Go(AppStateId::Options));
            ASSERT_TRUE(local.Go(answer.from));
        }
        ASSERT_TRUE(local.Go(answer.question));
        local.Settle();
        for (int key : answer.keys) {
            local.Press(key);
        }
        EXPECT_EQ(local.appState.Current(), answer.expectedState);
    }
}

TEST_F(ConfirmationTest, ChoosingNewGameWithAnAutomaticSaveAsksFirst) {
    // Written before the main menu starts, so its menu opens on continue.
    rig.WriteSave("auto_save.xml");
    rig.StartInMainMenu();
    // Continue comes first when a save exists, so Down reaches new game.
    rig.Press(Kiln::KEY_DOWN); // past continue
    rig.Press(Kiln::KEY_SELECT);
    EXPECT_EQ(rig.appState.Current(), AppStateId::NewGameConfirmation);
    EXPECT_EQ(rig.Spoken(),
              (Strings{"NewGame_screen/title", "NewGame_screen/description", "Universal_screen/no"}));
}

} // namespace
