#include "ScreensRig.h"

#include <gtest/gtest.h>

namespace {

using namespace ScreensTest;
using Echowood::AppState;

constexpr int kProfiles = 18;
constexpr int kQuitConfirmation = 31;

class ConfirmationTest : public testing::Test {
protected:
    ScreensRig rig;
};

// The title, the question, then "no", which has the focus: Return pressed once more by habit
// answers no.
TEST_F(ConfirmationTest, TheTitleAndQuestionAreSaidThenNo) {
    rig.StartInMainMenu();
    rig.heard.Clear();
    ASSERT_TRUE(rig.Go(kQuitConfirmation));
    rig.Settle();
    EXPECT_EQ(rig.Spoken(),
              (Strings{"CloseGame_screen/title", "CloseGame_screen/description", "Universal_screen/no"}));
    EXPECT_EQ(rig.MenuLabels(), (Strings{"Universal_screen/no", "Universal_screen/yes"}));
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
    int question;
    int from;
    std::vector<int> keys;
    int expectedState;
};

const Answer kAnswers[] = {
    {"quit: yes",
     kQuitConfirmation,
     AppState::kMainMenu,
     {Kiln::KEY_DOWN, Kiln::KEY_SELECT},
     AppState::kQuit},
    {"quit: no", kQuitConfirmation, AppState::kMainMenu, {Kiln::KEY_SELECT}, AppState::kMainMenu},
    {"quit: no from the profiles", kQuitConfirmation, kProfiles, {Kiln::KEY_SELECT}, AppState::kMainMenu},
    {"quit: Back from the profiles", kQuitConfirmation, kProfiles, {Kiln::KEY_ESCAPE}, kProfiles},
    {"quit: Back from the main menu",
     kQuitConfirmation,
     AppState::kMainMenu,
     {Kiln::KEY_ESCAPE},
     AppState::kMainMenu},
    {"new game: yes", 29, AppState::kMainMenu, {Kiln::KEY_DOWN, Kiln::KEY_SELECT}, AppState::kPlay},
    {"new game: no", 29, AppState::kMainMenu, {Kiln::KEY_SELECT}, AppState::kMainMenu},
    {"new game: Back", 29, AppState::kMainMenu, {Kiln::KEY_ESCAPE}, AppState::kMainMenu},
};

TEST_F(ConfirmationTest, AnswersAndBackLeadWhereTheQuestionSays) {
    for (const Answer& answer : kAnswers) {
        SCOPED_TRACE(answer.name);
        ScreensRig local;
        local.StartInMainMenu();
        if (answer.from != AppState::kMainMenu) {
            ASSERT_TRUE(local.Go(20));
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
    rig.WriteSave("auto_save.xml");
    rig.StartInMainMenu();
    rig.Press(Kiln::KEY_DOWN); // past continue
    rig.Press(Kiln::KEY_SELECT);
    EXPECT_EQ(rig.appState.Current(), 29);
    EXPECT_EQ(rig.Spoken(),
              (Strings{"NewGame_screen/title", "NewGame_screen/description", "Universal_screen/no"}));
}

} // namespace
