/*
 * Tests for the in-game menu. Most tests start the rig in the main menu, begin a new game, request
 * the game menu state, and then check the speech and UI sound channels, the menu's labels and the
 * app state that results. Press clears what was heard before each key, so every expectation covers
 * only the sounds since the last press. Tests that loop over cases build a fresh local rig for
 * each case, so no selection, save or state carries over from the previous case.
 */
#include "ScreensRig.h"

#include "Dirs.h"
#include "logic/PlayManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace {

using namespace ScreensTest;
using Echowood::AppState;
using Echowood::AppStateId;
using Echowood::ScreenId;

class GameMenuTest : public testing::Test {
protected:
    // A new game begun, and the in-game menu opened from the story.
    void OpenFromTheStory() {
        rig.StartInMainMenu();
        ASSERT_TRUE(rig.Go(AppStateId::NewGame));
        ASSERT_TRUE(rig.Go(AppStateId::GameMenu));
        // Settling here lets the menu's title and first item be spoken before the test's own keys,
        // so the first Press starts from a quiet menu.
        rig.Settle();
    }

    ScreensRig rig;
};

TEST_F(GameMenuTest, FromTheStoryItSpeaksItsTitleAndTheFirstItemOverTheStorysMusic) {
    rig.StartInMainMenu();
    ASSERT_TRUE(rig.Go(AppStateId::NewGame));
    // Clearing between the new game and the game menu keeps the new game's sounds out, so the
    // checks below see only what the game menu itself plays.
    rig.heard.Clear();
    ASSERT_TRUE(rig.Go(AppStateId::GameMenu));
    rig.Settle();
    EXPECT_EQ(rig.Spoken(), (Strings{"Game_menu_screen/title", "Game_menu_screen/character"}));
    EXPECT_TRUE(rig.heard.Of("music").empty());
    EXPECT_EQ(rig.MenuLabels(), (Strings{"Game_menu_screen/character", "Game_menu_screen/map",
                                         "Game_menu_screen/save_game", "Game_menu_screen/settings", "-",
                                         "Game_menu_screen/main_menu", "Universal_screen/back"}));
}

TEST_F(GameMenuTest, SavingStaysHereAndSaysWhetherItWorked) {
    OpenFromTheStory();
    // The selection starts on the character item (index 0), so two downs reach save_game (index
    // 2).
    rig.Press(Kiln::KEY_DOWN);
    rig.Press(Kiln::KEY_DOWN); // save
    rig.Press(Kiln::KEY_SELECT);
    EXPECT_EQ(rig.appState.Current(), AppStateId::GameMenu);
    EXPECT_FALSE(rig.ui.IsFading());
    // The rig has no story, so there is no place to save.
    EXPECT_EQ(rig.Spoken(), (Strings{"Game_menu_screen/save_game_failed"}));
    // The failure is reported by speech only; the UI channel hears just the enter sound of the
    // selection.
    EXPECT_EQ(rig.Effects(), (Strings{"ui_sfx/ding_enter"}));
}

TEST_F(GameMenuTest, ADamagedSaveFailsToLoadAndIsNoLongerOffered) {
    // A broken Ann_save.xml is enough for the menu to offer load_game at index 3, which the
    // assertion below checks before anything is tried.
    rig.WriteSave("save.xml", "<not a save");
    OpenFromTheStory();
    ASSERT_EQ(rig.MenuLabels()[3], "Menu_screen/menu/load_game");
    // Three downs from the character item (0) reach load_game (3).
    for (int step = 0; step < 3; ++step) {
        rig.Press(Kiln::KEY_DOWN);
    }
    rig.Press(Kiln::KEY_SELECT);
    EXPECT_EQ(rig.appState.Current(), AppStateId::GameMenu);
    EXPECT_EQ(rig.Spoken(), (Strings{"Game_menu_screen/load_game_failed"}));
    // The file was set aside: the menu follows at once, with the selection on the next item.
    EXPECT_EQ(rig.MenuLabels(), (Strings{"Game_menu_screen/character", "Game_menu_screen/map",
                                         "Game_menu_screen/save_game", "Game_menu_screen/settings", "-",
                                         "Game_menu_screen/main_menu", "Universal_screen/back"}));
    // The damaged file keeps its name with ".damaged" added, under the user data folder's saves,
    // which is why load_game no longer appears.
    EXPECT_TRUE(std::filesystem::exists(Echowood::Dirs::UserDataDir() + "saves/Ann_save.xml.damaged"));
}

// Back and the gaming key return to the story; the items leave as their actions say.
struct Leaving {
    // Keys are pressed in order. Because Press clears what was heard, expectedEffects holds the UI
    // sounds of the last key only.
    const char* name;
    std::vector<int> keys;
    AppStateId expectedState;
    Strings expectedEffects;
};

// Worked count for "the last item": from character (0), downs reach map, save_game, settings, then
// skip the separator to main_menu (5) and Back (6), so five downs and select choose Back; four
// downs stop on main_menu.
const Leaving kLeavings[] = {
    {"Back", {Kiln::KEY_ESCAPE}, AppStateId::Play, {"ui_sfx/ding_back"}},
    {"the right soft key", {Kiln::KEY_RSOFT}, AppStateId::Play, {"ui_sfx/ding_back"}},
    {"the gaming key continues", {Kiln::KEY_GAMING_A}, AppStateId::Play, {}},
    {"the last item",
     {Kiln::KEY_DOWN, Kiln::KEY_DOWN, Kiln::KEY_DOWN, Kiln::KEY_DOWN, Kiln::KEY_DOWN, Kiln::KEY_SELECT},
     AppStateId::Play,
     {"ui_sfx/ding_enter"}},
    {"the main menu item",
     {Kiln::KEY_DOWN, Kiln::KEY_DOWN, Kiln::KEY_DOWN, Kiln::KEY_DOWN, Kiln::KEY_SELECT},
     AppStateId::MainMenu,
     {"ui_sfx/ding_enter"}},
};

TEST_F(GameMenuTest, LeavingByKeys) {
    for (const Leaving& leaving : kLeavings) {
        SCOPED_TRACE(leaving.name);
        // A new rig per case, so every case starts from a freshly built menu on the character
        // item.
        ScreensRig local;
        local.StartInMainMenu();
        ASSERT_TRUE(local.Go(AppStateId::NewGame));
        ASSERT_TRUE(local.Go(AppStateId::GameMenu));
        local.Settle();
        for (int key : leaving.keys) {
            local.Press(key);
        }
        EXPECT_EQ(local.appState.Current(), leaving.expectedState);
        EXPECT_EQ(local.Effects(), leaving.expectedEffects);
    }
}

// Settings opens the volume screen, which shows the master level, and its Back (the key or the
// item) returns to the in-game menu on the settings item, not to the options.
TEST_F(GameMenuTest, SettingsOpensTheVolumeScreenAndBackReturnsHere) {
    // Each pass opens the menu from a new rig and leaves the volume screen by a different Back.
    for (const bool byItem : {false, true}) {
        SCOPED_TRACE(byItem ? "the Back item" : "the Back key");
        ScreensRig local;
        local.StartInMainMenu();
        ASSERT_TRUE(local.Go(AppStateId::NewGame));
        ASSERT_TRUE(local.Go(AppStateId::GameMenu));
        local.Settle();
        // Three downs from character reach settings, the item that leads to the volume screen.
        for (int step = 0; step < 3; ++step) {
            local.Press(Kiln::KEY_DOWN);
        }
        EXPECT_EQ(local.Spoken(), (Strings{"Game_menu_screen/settings"}));
        local.Press(Kiln::KEY_SELECT);
        EXPECT_EQ(local.appState.Current(), AppStateId::Volume);
        const Strings labels = local.MenuLabels();
        EXPECT_NE(std::find(labels.begin(), labels.end(), "Volume_screen/menu/master"), labels.end());
        if (byItem) {
            // The end key jumps to the last item, Back, which is spoken on arrival.
            local.Press(Kiln::KEY_END);
            EXPECT_EQ(local.Spoken(), (Strings{"Universal_screen/back"}));
            local.Press(Kiln::KEY_SELECT);
        } else {
            local.Press(Kiln::KEY_ESCAPE);
        }
        EXPECT_EQ(local.appState.Current(), AppStateId::GameMenu);
        // Only the last spoken label is checked: returning may say the title first, and the test
        // needs only the selection to land on settings.
        EXPECT_EQ(local.Spoken().back(), "Game_menu_screen/settings");
    }
}

TEST_F(GameMenuTest, ComingBackFromAnotherScreenSelectsTheItemLastChosen) {
    OpenFromTheStory();
    rig.Press(Kiln::KEY_DOWN); // the map
    // The help key speaks this screen's help without moving the selection, so the select that
    // follows still chooses the map.
    rig.Press(Kiln::KEY_H);
    EXPECT_EQ(rig.Spoken(), (Strings{"Help/GameMenuScreen"}));
    rig.Press(Kiln::KEY_SELECT);
    EXPECT_EQ(rig.appState.Current(), AppStateId::LocalMap);
    // No map screen in the rig: the state goes back by request.
    ASSERT_TRUE(rig.Go(AppStateId::GameMenu));
    rig.Settle();
    EXPECT_EQ(rig.Spoken().back(), "Game_menu_screen/map");
}

} // namespace
