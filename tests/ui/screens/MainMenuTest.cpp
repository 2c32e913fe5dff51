/*
 * Tests for the main menu: what it says on arrival, how the items at its top follow the saves on
 * disk and the play manager's state, which item is selected on return, choosing a row by touch,
 * and a damaged save that keeps the player in the menu. Most tests use the fixture's rig; the
 * table-driven test builds a fresh rig per situation so that saves written for one case don't leak
 * into the next.
 */
#include "ScreensRig.h"

#include "logic/PlayManager.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using namespace ScreensTest;
using Echowood::AppState;
using Echowood::AppStateId;
using Echowood::ScreenId;

class MainMenuTest : public testing::Test {
protected:
    ScreensRig rig;
};

TEST_F(MainMenuTest, AFirstStartSpeaksTheTitleThenNewGameAndRefusesTheEnds) {
    rig.Start([](Echowood::UI::UIManager& manager) { Echowood::UI::AddMenuScreens(manager); });
    // Going through the first splash starts the main theme, so entering the main menu afterwards
    // can be checked for not starting music of its own.
    ASSERT_TRUE(rig.Go(AppStateId::FirstSplash));
    rig.Settle();
    rig.heard.Clear();
    ASSERT_TRUE(rig.Go(AppStateId::MainMenu));
    rig.Settle();
    EXPECT_EQ(rig.Spoken(), (Strings{"Menu_screen/title", "Menu_screen/menu/new_game"}));
    EXPECT_EQ(rig.MenuLabels(), (Strings{"Menu_screen/menu/new_game", "Menu_screen/menu/settings",
                                         "Menu_screen/menu/instructions", "Menu_screen/menu/credits", "-",
                                         "Universal_screen/exit_game"}));
    // The splashes' theme goes on.
    EXPECT_TRUE(rig.heard.Of("music").empty());
    EXPECT_EQ(rig.player.PlayingMusic().ToUtf8(), "ui_music/main_theme");

    // Up on the first item plays the up sound and speaks nothing, since no item is newly selected.
    rig.Press(Kiln::KEY_UP);
    EXPECT_EQ(rig.Effects(), (Strings{"ui_sfx/ding_up"}));
    EXPECT_TRUE(rig.Spoken().empty());

    rig.Press(Kiln::KEY_H);
    EXPECT_EQ(rig.Spoken(), (Strings{"Help/MainMenuScreen"}));

    // Down to the exit, over the gap, and no further; the main menu has no Back.
    for (int step = 0; step < 4; ++step) {
        // Items are new_game (0), settings, instructions, credits, a separator (4) and exit (5);
        // four downs reach exit by skipping the separator.
        rig.Press(Kiln::KEY_DOWN);
    }
    EXPECT_EQ(rig.Spoken(), (Strings{"Universal_screen/exit_game"}));
    EXPECT_EQ(rig.Effects(), (Strings{"ui_sfx/ding_select"}));
    // A further down at the last item still plays the down sound, with the selection staying on
    // exit.
    rig.Press(Kiln::KEY_DOWN);
    EXPECT_EQ(rig.Effects(), (Strings{"ui_sfx/ding_down"}));
    // Escape is ignored entirely: nothing is heard and the state stays the main menu.
    rig.Press(Kiln::KEY_ESCAPE);
    EXPECT_TRUE(rig.heard.entries.empty());
    EXPECT_EQ(rig.appState.Current(), AppStateId::MainMenu);
}

// What the saves and the game in progress put at the top of the menu, and where new game leads.
struct Situation {
    const char* name;
    Strings saves;
    bool inProgress;
    bool tryAgainOffered;
    Strings expectedTop; // the items before settings
    AppStateId newGameAction;
};

// Worked cases: only save.xml gives new_game then load_game, and new game asks for confirmation
// because a save exists; a game in progress with no save gives continue, and new game starts at
// once; a second try offered without try_again_save.xml leaves only new_game on top.
const Situation kSituations[] = {
    {"nothing", {}, false, false, {"Menu_screen/menu/new_game"}, AppStateId::NewGame},
    {"a game begun, not yet saved",
     {},
     true,
     false,
     {"Menu_screen/menu/continue", "Menu_screen/menu/new_game"},
     AppStateId::NewGame},
    {"an automatic save",
     {"auto_save.xml"},
     false,
     false,
     {"Menu_screen/menu/continue", "Menu_screen/menu/new_game"},
     AppStateId::NewGameConfirmation},
    {"a saved game",
     {"save.xml"},
     false,
     false,
     {"Menu_screen/menu/new_game", "Menu_screen/menu/load_game"},
     AppStateId::NewGameConfirmation},
    {"an end with a second try",
     {"auto_save.xml", "try_again_save.xml"},
     true,
     true,
     {"Menu_screen/menu/try_again", "Menu_screen/menu/new_game"},
     AppStateId::NewGameConfirmation},
    {"an end with a second try but no try-again save",
     {"auto_save.xml"},
     true,
     true,
     {"Menu_screen/menu/new_game"},
     AppStateId::NewGameConfirmation},
};

TEST_F(MainMenuTest, ItemsFollowTheSavesAndTheGameInProgress) {
    for (const Situation& situation : kSituations) {
        SCOPED_TRACE(situation.name);
        ScreensRig local;
        // Saves are written before the screens are built and the main menu is entered, so the menu
        // sees them when it lays out its items.
        for (const std::string& save : situation.saves) {
            local.WriteSave(save);
        }
        local.Start([](Echowood::UI::UIManager& manager) { Echowood::UI::AddMenuScreens(manager); });
        if (situation.inProgress) {
            local.playManager.SetGameInProgress(true);
        }
        if (situation.tryAgainOffered) {
            // Ending with a second try is what lets the try_again item appear, provided
            // try_again_save.xml exists.
            local.playManager.EndGame("end.png", true);
        }
        ASSERT_TRUE(local.Go(AppStateId::FirstSplash));
        local.heard.Clear();
        ASSERT_TRUE(local.Go(AppStateId::MainMenu));
        local.Settle();
        Strings top;
        // Labels are collected up to settings, the first item that does not depend on the
        // situation.
        for (const std::string& label : local.MenuLabels()) {
            if (label == "Menu_screen/menu/settings") {
                break;
            }
            top.push_back(label);
        }
        EXPECT_EQ(top, situation.expectedTop);
        // The first item is spoken after the title.
        EXPECT_EQ(local.Spoken(), (Strings{"Menu_screen/title", situation.expectedTop.front()}));

        Echowood::UI::Menu& menu = local.CurrentMenu();
        // The action of the new_game item is read from the menu itself, because pressing it would
        // leave the screen.
        for (const Echowood::UI::MenuItem& item : menu.Items()) {
            if (item.label.ToUtf8() == "Menu_screen/menu/new_game") {
                EXPECT_EQ(item.action, situation.newGameAction);
            }
        }
    }
}

TEST_F(MainMenuTest, ReturningSelectsTheItemLastChosenUnlessTheGameWasLeft) {
    rig.StartInMainMenu();
    rig.Press(Kiln::KEY_DOWN); // settings
    rig.Press(Kiln::KEY_SELECT);
    EXPECT_EQ(rig.appState.Current(), AppStateId::Options);
    rig.Press(Kiln::KEY_ESCAPE);
    EXPECT_EQ(rig.appState.Current(), AppStateId::MainMenu);
    EXPECT_EQ(rig.Spoken(), (Strings{"Menu_screen/title", "Menu_screen/menu/settings"}));

    // Out of the game through the in-game menu: the first item again.
    rig.Press(Kiln::KEY_UP); // new game, which starts at once without a save
    // No save exists here, so new game goes straight to Play without a confirmation.
    rig.Press(Kiln::KEY_SELECT);
    ASSERT_EQ(rig.appState.Current(), AppStateId::Play);
    ASSERT_TRUE(rig.Go(AppStateId::GameMenu));
    rig.Settle();
    rig.heard.Clear();
    // Leaving the story by the game menu resets the selection to the first item, which is now
    // continue because the game is in progress.
    ASSERT_TRUE(rig.Go(AppStateId::MainMenu));
    rig.Settle();
    EXPECT_EQ(rig.Spoken(), (Strings{"Menu_screen/title", "Menu_screen/menu/continue"}));
}

TEST_F(MainMenuTest, ATouchOnARowChoosesIt) {
    rig.StartInMainMenu();
    Echowood::UI::Menu& menu = rig.CurrentMenu();
    // Row 3 is credits; touching 5 pixels inside its area keeps the touch within that row.
    const Kiln::Rect& credits = menu.RowPane(3).Area();
    rig.heard.Clear();
    // A touch down then up on the same row both selects it and chooses it, hence the select sound
    // followed by the enter sound.
    rig.ui.OnTouchDown(credits.x + 5, credits.y + 5);
    rig.ui.OnTouchUp(credits.x + 5, credits.y + 5);
    rig.RunUntil([&] { return !rig.ui.IsFading(); });
    EXPECT_EQ(rig.appState.Current(), AppStateId::Credits);
    EXPECT_EQ(rig.Effects(), (Strings{"ui_sfx/ding_select", "ui_sfx/ding_enter"}));
}

} // namespace

namespace {

// A continue or load whose save is damaged leaves the player in the main menu, told why, with
// the item gone, instead of entering a story that was never loaded.
TEST(MainMenuFailedLoadTest, ADamagedSaveKeepsThePlayerInTheMainMenu) {
    struct Case {
        const char* save;
        const char* item;
    };
    // Each case breaks one kind of save: a damaged auto save removes continue, and a damaged
    // save.xml removes load_game.
    for (const Case& failing : {Case{"auto_save.xml", "Menu_screen/menu/continue"},
                                Case{"save.xml", "Menu_screen/menu/load_game"}}) {
        SCOPED_TRACE(failing.save);
        ScreensTest::ScreensRig local;
        local.WriteSave(failing.save, "<not a save");
        local.StartInMainMenu();
        const Strings before = local.MenuLabels();
        const auto at = std::find(before.begin(), before.end(), failing.item);
        ASSERT_NE(at, before.end());
        // One down per item before the failing one moves the selection onto it, since the
        // selection starts on the first item.
        for (auto step = before.begin(); step != at; ++step) {
            local.Press(Kiln::KEY_DOWN);
        }
        local.heard.Clear();
        local.Press(Kiln::KEY_SELECT);
        local.Settle();
        EXPECT_EQ(local.appState.Current(), AppStateId::MainMenu);
        EXPECT_FALSE(local.ui.IsFading());
        EXPECT_EQ(local.Spoken(), (Strings{"Game_menu_screen/load_game_failed"}));
        const Strings after = local.MenuLabels();
        EXPECT_EQ(std::find(after.begin(), after.end(), failing.item), after.end());
    }
}

} // namespace
