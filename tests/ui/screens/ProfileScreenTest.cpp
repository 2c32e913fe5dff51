#include "ScreensRig.h"

#include "Dirs.h"
#include "kiln/registry/Registry.h"
#include "logic/PlayManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

using namespace ScreensTest;
using Echowood::AppState;
using Echowood::AppStateId;
using Echowood::ScreenId;

class ProfileScreenTest : public testing::Test {
protected:
    void Open() {
        rig.StartInMainMenu();
        ASSERT_TRUE(rig.Go(AppStateId::Options));
        rig.Settle();
        rig.heard.Clear();
        ASSERT_TRUE(rig.Go(AppStateId::Profiles));
        rig.Settle();
    }

    ScreensRig rig;
};

TEST_F(ProfileScreenTest, ChoosingAProfileMakesItTheOnlyActiveOneAndReturnsToTheMainMenu) {
    Open();
    // The active profile is said as the current player, the others by their names alone.
    EXPECT_EQ(rig.Spoken(), (Strings{"Profile_screen/menu/title", "Profile_screen/menu/profile_1",
                                     "Profile_screen/menu/current"}));
    EXPECT_EQ(rig.MenuLabels(), (Strings{"Profile_screen/menu/profile_1", "Profile_screen/menu/profile_2",
                                         "Profile_screen/menu/profile_3", "-", "Universal_screen/back"}));
    rig.playManager.SetGameInProgress(true);

    rig.Press(Kiln::KEY_DOWN);
    EXPECT_EQ(rig.Spoken(), (Strings{"Profile_screen/menu/profile_2"}));
    rig.Press(Kiln::KEY_DOWN);
    rig.Press(Kiln::KEY_SELECT);
    EXPECT_EQ(rig.appState.Current(), AppStateId::MainMenu);
    // The choice is confirmed before the main menu's title, and said once only.
    EXPECT_EQ(rig.Spoken(), (Strings{"Profile_screen/chosen", "Profile_screen/menu/profile_3",
                                     "Menu_screen/title", "Menu_screen/menu/new_game"}));
    EXPECT_EQ(rig.profiles.ActiveIndex(), 2);
    EXPECT_FALSE(rig.playManager.IsGameInProgress());
    // The game in progress was forgotten: nothing to continue.
    EXPECT_EQ(rig.MenuLabels().front(), "Menu_screen/menu/new_game");

    UiTest::Machine machine;
    Kiln::Registry written(machine);
    ASSERT_TRUE(written.LoadFromFile(Echowood::USER_ROOT + Echowood::UI::Profiles::kFile, false, ""));
    for (int position = 1; position <= 3; ++position) {
        int active = -1;
        written.GetInt("/profiles/" + std::to_string(position) + "/settings/active", active);
        EXPECT_EQ(active, position == 3 ? 1 : 0) << position;
    }

    // Back in the profiles the active one is selected and drawn between stars.
    ASSERT_TRUE(rig.Go(AppStateId::Options));
    ASSERT_TRUE(rig.Go(AppStateId::Profiles));
    rig.Settle();
    EXPECT_EQ(rig.CurrentMenu().SelectedIndex(), 2);
    EXPECT_EQ(Kiln::WideToUtf8(rig.CurrentMenu().Items()[2].text), "* Profile_screen/menu/profile_3 *");
    EXPECT_EQ(Kiln::WideToUtf8(rig.CurrentMenu().Items()[0].text), "Ann");
    rig.Press(Kiln::KEY_UP);
    EXPECT_EQ(rig.Spoken(), (Strings{"Profile_screen/menu/profile_2"}));
    rig.Press(Kiln::KEY_DOWN);
    EXPECT_EQ(rig.Spoken(), (Strings{"Profile_screen/menu/profile_3", "Profile_screen/menu/current"}));
}

TEST_F(ProfileScreenTest, BackReturnsToTheOptionsWithoutChangingTheProfile) {
    Open();
    rig.Press(Kiln::KEY_DOWN);
    rig.Press(Kiln::KEY_ESCAPE);
    EXPECT_EQ(rig.appState.Current(), AppStateId::Options);
    EXPECT_EQ(rig.Effects(), (Strings{"ui_sfx/ding_back"}));
    EXPECT_EQ(rig.profiles.ActiveIndex(), 0);
}

TEST_F(ProfileScreenTest, TheBackItemReturnsToTheOptions) {
    Open();
    for (int step = 0; step < 3; ++step) {
        rig.Press(Kiln::KEY_DOWN);
    }
    rig.Press(Kiln::KEY_SELECT);
    EXPECT_EQ(rig.appState.Current(), AppStateId::Options);
    EXPECT_EQ(rig.profiles.ActiveIndex(), 0);
}

// The disk refuses the profiles: the choice still holds for this run, and the main menu that
// follows says who now plays, its title, and then that the profiles could not be saved.
TEST_F(ProfileScreenTest, AChoiceThatCannotBeWrittenIsSaidInTheMainMenu) {
    Open();
    const std::filesystem::path folder = Echowood::Dirs::UserDataDir() + "profiles";
    std::filesystem::remove_all(folder);
    std::ofstream(folder) << "not a folder";
    rig.Press(Kiln::KEY_DOWN);
    rig.Press(Kiln::KEY_SELECT);
    EXPECT_EQ(rig.appState.Current(), AppStateId::MainMenu);
    EXPECT_EQ(rig.profiles.ActiveIndex(), 1);
    const Strings spoken = rig.Spoken();
    ASSERT_GE(spoken.size(), 4u);
    EXPECT_EQ((Strings{spoken[0], spoken[1], spoken[2]}),
              (Strings{"Profile_screen/chosen", "Profile_screen/menu/profile_2", "Menu_screen/title"}));
    EXPECT_EQ(spoken.back(), "Profile_screen/save_failed");
    std::filesystem::remove(folder);
}

} // namespace
