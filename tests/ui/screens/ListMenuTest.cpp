/*
 * Tests for ListMenuScreen, a menu screen built from a ListMenu row: the state it serves, a title
 * label, items that each name the state they lead to, the state Back returns to, and an optional
 * help label. Open builds the standard menu screens, adds a ListMenuScreen for the given row under
 * the options id, and reaches it from the main menu. The tests check what is said on entry, where
 * items and Back lead, and what the help key says.
 */
#include "ScreensRig.h"

#include "ui/UIManager.h"
#include "ui/screens/ListMenuScreen.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using namespace ScreensTest;
using Echowood::AppStateId;
using Echowood::ScreenId;
using Echowood::UI::InterfaceLabel;
using Echowood::UI::ListMenu;

// The settings written as a list menu, in the options' place.
const ListMenu kSettings = {AppStateId::Options,
                            InterfaceLabel(u"Options_screen/title"),
                            {{InterfaceLabel(u"Options_screen/menu/volume"), AppStateId::Volume},
                             {InterfaceLabel(u"Options_screen/menu/change_profile"), AppStateId::Profiles}},
                            AppStateId::MainMenu,
                            InterfaceLabel(u"Help/SettingsScreen")};
// Same row with one item and no help label, so the help key has nothing to say.
const ListMenu kSettingsWithoutHelp = {AppStateId::Options,
                                       InterfaceLabel(u"Options_screen/title"),
                                       {{InterfaceLabel(u"Options_screen/menu/volume"), AppStateId::Volume}},
                                       AppStateId::MainMenu};

// Builds the menu screens with `row` in the options' place and opens it from the main menu.
void Open(ScreensRig& rig, const ListMenu& row) {
    // Start calls this callback with the manager; the standard menu screens are added first and
    // the row's screen after them under ScreenId::Options.
    rig.Start([&row](Echowood::UI::UIManager& manager) {
        Echowood::UI::AddMenuScreens(manager);
        manager.AddScreen(ScreenId::Options, std::make_unique<Echowood::UI::ListMenuScreen>(manager, row));
    });
    ASSERT_TRUE(rig.EnterMainMenu());
    rig.Settle();
    // Clearing after the main menu has settled leaves only the list screen's own title and first
    // item in what was heard.
    rig.heard.Clear();
    ASSERT_TRUE(rig.Go(AppStateId::Options));
    rig.Settle();
}

TEST(ListMenuTest, EnteringFromWhereBackLeadsSaysTheTitleAndTheFirstItem) {
    ScreensRig rig;
    Open(rig, kSettings);
    EXPECT_EQ(rig.Spoken(), (Strings{"Options_screen/title", "Options_screen/menu/volume"}));
    EXPECT_EQ(rig.MenuLabels(), (Strings{"Options_screen/menu/volume", "Options_screen/menu/change_profile",
                                         "-", "Universal_screen/back"}));
}

TEST(ListMenuTest, AnItemLeadsToItsStateAndComingBackSelectsIt) {
    ScreensRig rig;
    Open(rig, kSettings);
    // One down moves from volume to change_profile, whose state is Profiles; Back from there
    // returns to Options with change_profile selected again.
    rig.Press(Kiln::KEY_DOWN);
    rig.Press(Kiln::KEY_SELECT);
    ASSERT_EQ(rig.appState.Current(), AppStateId::Profiles);
    rig.Press(Kiln::KEY_ESCAPE);
    ASSERT_EQ(rig.appState.Current(), AppStateId::Options);
    EXPECT_EQ(rig.Spoken(), (Strings{"Options_screen/title", "Options_screen/menu/change_profile"}));
}

TEST(ListMenuTest, BackAndTheBackItemLeadWhereTheRowSays) {
    const struct {
        const char* name;
        std::vector<int> keys;
    } cases[] = {{"the Back key", {Kiln::KEY_ESCAPE}},
                 {"the Back item", {Kiln::KEY_DOWN, Kiln::KEY_DOWN, Kiln::KEY_SELECT}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScreensRig rig;
        Open(rig, kSettings);
        for (const int key : c.keys) {
            rig.Press(key);
        }
        EXPECT_EQ(rig.appState.Current(), AppStateId::MainMenu);
    }
}

TEST(ListMenuTest, TheHelpKeySaysTheRowsHelpOrNothing) {
    const struct {
        // A reference is enough here because both rows are constants at namespace scope and
        // outlive every case.
        const ListMenu& row;
        Strings spoken;
    } cases[] = {{kSettings, {"Help/SettingsScreen"}}, {kSettingsWithoutHelp, {}}};
    for (const auto& c : cases) {
        ScreensRig rig;
        Open(rig, c.row);
        rig.Press(Kiln::KEY_H);
        EXPECT_EQ(rig.Spoken(), c.spoken);
    }
}

} // namespace
