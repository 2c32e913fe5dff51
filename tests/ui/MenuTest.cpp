/*
 * Drives the main menu through the UI rig and checks what it plays and says, which item ends up
 * selected and which state the app is in. Each test starts the rig with screen specs and enters
 * the main menu. Most then run the rig until the entry has been spoken and clear what was heard,
 * so later checks see only the effects of the keys pressed. The parameterised move cases list
 * every ui sound and speech entry in order. Other tests reach into the menu object for its rows,
 * areas, hit testing and remembered selection.
 */
#include "TestScreens.h"
#include "UiRig.h"

#include <gtest/gtest.h>

namespace {

using namespace UiTest;
using Strings = std::vector<std::string>;

// Item labels the tests use; Not/in_the_catalogue in SilentItems is absent from this list.
const std::vector<std::string> kLabels = {
    "Menu/title", "Menu/credits", "Menu/exit", "Help/Menu", "A", "B", "C", "Universal_screen/back"};

class MenuTest : public testing::Test {
protected:
    // Enters `spec` as the main menu (screen 1) and waits until its entry has been spoken.
    TestScreen& Enter(ScreenSpec spec) {
        rig.Start(Screens({{ScreenId::MainMenu, std::move(spec)}}));
        EXPECT_TRUE(rig.EnterMainMenu());
        // EXPECT rather than ASSERT, because ASSERT returns early and can only be used in a
        // function returning void, not in one returning a reference.
        EXPECT_TRUE(rig.Settle());
        // Clearing drops the splash, title and first item from what was heard, so a case's heard
        // list starts with its first key.
        rig.heard.Clear();
        return Screen(rig.ui, ScreenId::MainMenu);
    }
    // Presses `key` and waits until what it started has been said.
    void Press(int key) {
        rig.Key(key);
        // Settling after every key records the sounds and speech it started before the next key
        // can cut them off.
        rig.Settle();
    }

    UiRig rig{kLabels};
};

TEST_F(MenuTest, EnteringSpeaksTheTitleThenTheSelectedItem) {
    rig.Start(Screens({{ScreenId::MainMenu, {"Menu/title", "Help/Menu", {{"A"}, {"B"}}}}}));
    ASSERT_TRUE(rig.EnterMainMenu());
    ASSERT_TRUE(rig.Settle());
    // The only splash spoke the game's title before.
    EXPECT_EQ(rig.heard.Of("speech"), (Strings{"Splash_screen/title", "Menu/title", "A"}));
    EXPECT_EQ(rig.heard.Of("music"), (Strings{"ui_music/main_theme"}));
}

struct MoveCase {
    const char* name;
    std::vector<Item> items;
    std::vector<int> keys;
    Strings heard; // everything started, in order
    int selected;  // afterwards
};

class MenuMoveTest : public MenuTest, public testing::WithParamInterface<MoveCase> {};

TEST_P(MenuMoveTest, MovesSkipSeparatorsAndAreRefusedAtTheEnds) {
    const MoveCase& c = GetParam();
    TestScreen& screen = Enter({"Menu/title", "", c.items});
    for (int key : c.keys) {
        Press(key);
    }
    EXPECT_EQ(rig.heard.entries, c.heard);
    EXPECT_EQ(screen.GetMenu().SelectedIndex(), c.selected);
    // No move case changes the state, even though MainMenuEnd's items carry target states; only
    // choosing an item acts on them.
    EXPECT_EQ(rig.appState.Current(), Echowood::AppStateId::MainMenu);
}

// In MainMenuEnd the first Down skips the separator to Menu/exit, the second is refused with
// ding_down, and Up skips back to index 0. In PagesStopAtTheEnds, Page Down goes from A straight
// to C, the second is refused, and Page Up returns to A. A refused move only dings and says
// nothing.
const MoveCase kMoves[] = {
    {"OneItem", {{"A"}}, {Kiln::KEY_UP, Kiln::KEY_DOWN}, {"ui ui_sfx/ding_up", "ui ui_sfx/ding_down"}, 0},
    {"MainMenuEnd",
     {{"Menu/credits", AppStateId::Credits}, {"-"}, {"Menu/exit", AppStateId::QuitConfirmation}},
     {Kiln::KEY_DOWN, Kiln::KEY_DOWN, Kiln::KEY_UP},
     {"ui ui_sfx/ding_select", "speech Menu/exit", "ui ui_sfx/ding_down", "ui ui_sfx/ding_select",
      "speech Menu/credits"},
     0},
    {"EndsWithSeparator",
     {{"A"}, {"B"}, {"-"}},
     {Kiln::KEY_DOWN, Kiln::KEY_DOWN},
     {"ui ui_sfx/ding_select", "speech B", "ui ui_sfx/ding_down"},
     1},
    {"StartsWithSeparator", {{"-"}, {"A"}, {"B"}}, {Kiln::KEY_UP}, {"ui ui_sfx/ding_up"}, 1},
    {"TwoSeparators",
     {{"A"}, {"-"}, {"-"}, {"B"}},
     {Kiln::KEY_DOWN},
     {"ui ui_sfx/ding_select", "speech B"},
     3},
    {"OtherKeysIgnored", {{"A"}, {"B"}}, {Kiln::KEY_LEFT, Kiln::KEY_RIGHT, Kiln::KEY_1}, {}, 0},
    {"HomeAndEnd",
     {{"A"}, {"B"}, {"C"}},
     {Kiln::KEY_END, Kiln::KEY_END, Kiln::KEY_HOME, Kiln::KEY_HOME},
     {"ui ui_sfx/ding_select", "speech C", "ui ui_sfx/ding_down", "ui ui_sfx/ding_select", "speech A",
      "ui ui_sfx/ding_up"},
     0},
    {"PagesStopAtTheEnds",
     {{"A"}, {"B"}, {"-"}, {"C"}},
     {Kiln::KEY_PAGE_DOWN, Kiln::KEY_PAGE_DOWN, Kiln::KEY_PAGE_UP},
     {"ui ui_sfx/ding_select", "speech C", "ui ui_sfx/ding_down", "ui ui_sfx/ding_select", "speech A"},
     0},
    // Letters find the next item whose catalogue text starts with them, round past the end.
    {"FirstLetters",
     {{"A"}, {"Menu/credits"}, {"B"}, {"Menu/exit"}},
     {Kiln::KEY_M, Kiln::KEY_M, Kiln::KEY_M, Kiln::KEY_Z},
     {"ui ui_sfx/ding_select", "speech Menu/credits", "ui ui_sfx/ding_select", "speech Menu/exit",
      "ui ui_sfx/ding_select", "speech Menu/credits", "ui ui_sfx/ding_none"},
     1},
    // An empty label and one the catalogue lacks are selectable and silent: only the ding is heard.
    {"SilentItems",
     {{"A"}, {"Not/in_the_catalogue"}, {""}},
     {Kiln::KEY_DOWN, Kiln::KEY_DOWN},
     {"ui ui_sfx/ding_select", "ui ui_sfx/ding_select"},
     2},
};

INSTANTIATE_TEST_SUITE_P(Cases, MenuMoveTest, testing::ValuesIn(kMoves),
                         [](const testing::TestParamInfo<MoveCase>& param) { return param.param.name; });

TEST_F(MenuTest, WithWrappingOnTheEndsLeadRoundInsteadOfBeingRefused) {
    TestScreen& screen = Enter({"Menu/title", "", {{"A"}, {"B"}, {"C"}, {"-"}}});
    // The profile is changed after entering and still takes effect, so the ends setting is read on
    // each key rather than at entry.
    rig.profiles.ActiveProfile()->menuEnds = Echowood::UI::MenuEnds::Wrap;
    // From A, Up wraps to C, Down wraps past the trailing separator to A, End goes to C, and Page
    // Down at C is refused with ding_down.
    for (int key : {Kiln::KEY_UP, Kiln::KEY_DOWN, Kiln::KEY_END, Kiln::KEY_PAGE_DOWN}) {
        Press(key);
    }
    // Home, End and the pages still stop where they are.
    EXPECT_EQ(rig.heard.entries,
              (Strings{"ui ui_sfx/ding_select", "speech C", "ui ui_sfx/ding_select", "speech A",
                       "ui ui_sfx/ding_select", "speech C", "ui ui_sfx/ding_down"}));
    EXPECT_EQ(screen.GetMenu().SelectedIndex(), 2);
}

TEST_F(MenuTest, AMoveCutsOffWhatIsBeingSaid) {
    rig.Start(Screens({{ScreenId::MainMenu, {"Menu/title", "", {{"A"}, {"B"}, {"C"}}}}}));
    ASSERT_TRUE(rig.EnterMainMenu());
    // The title is being said and A waits behind it: moving on leaves A unsaid.
    ASSERT_TRUE(rig.RunUntil([&] { return rig.heard.Of("speech").back() == "Menu/title"; }));
    rig.Key(Kiln::KEY_DOWN);
    rig.Settle();
    // B takes the place of the waiting A.
    EXPECT_EQ(rig.heard.Of("speech"), (Strings{"Splash_screen/title", "Menu/title", "B"}));
}

TEST_F(MenuTest, WithoutAHelpLabelTheHelpKeyOnlyCutsOffTheSpeech) {
    rig.Start(Screens({{ScreenId::MainMenu, {"Menu/title", "", {{"A"}, {"B"}}}}}));
    ASSERT_TRUE(rig.EnterMainMenu());
    ASSERT_TRUE(rig.RunUntil([&] { return rig.heard.Of("speech").back() == "Menu/title"; }));
    // There is no help label here, so the help key has nothing to say.
    rig.Key(Kiln::KEY_H);
    rig.Settle();
    // A, waiting behind the title, is never said, and nothing takes its place.
    EXPECT_EQ(rig.heard.Of("speech"), (Strings{"Splash_screen/title", "Menu/title"}));
    EXPECT_EQ(rig.appState.Current(), Echowood::AppStateId::MainMenu);
}

TEST_F(MenuTest, TwelveItemsInFiveRowsScrollToKeepTheSelectionAtTheBottom) {
    std::vector<Item> items;
    for (int i = 1; i <= 12; ++i) {
        items.push_back({"I" + std::to_string(i)});
    }
    TestScreen& screen = Enter({"", "", items, kNoBack, false});
    Echowood::UI::Menu& menu = screen.GetMenu();
    menu.SetArea({100, 200, 200, 240}); // five rows of 40 with gaps of 3 fit; a sixth does not
    // With index 6 (I7) selected and five rows shown, the first shown item is 6 - 5 + 1 = 2, which
    // puts the selection on the last row, 4.
    menu.SetSelectedIndex(6);

    ASSERT_EQ(menu.VisibleRows(), 5);
    EXPECT_EQ(menu.FirstShown(), 2);
    EXPECT_EQ(menu.HighlightedRow(), 4);
    for (int row = 0; row < 5; ++row) {
        EXPECT_EQ(menu.RowLabel(row).Text(), Kiln::Utf8ToWide("I" + std::to_string(row + 3)));
        // Rows step 43 pixels: 40 tall plus a gap of 3, so row 4 starts at 200 + 4 × 43 = 372.
        EXPECT_EQ(menu.RowPane(row).Area(), (Kiln::Rect{100, 200 + row * 43, 200, 40}));
        // Only the highlighted row's pane shows the row_on picture.
        const bool on = menu.RowPane(row).Picture().File().ends_with("row_on.png");
        EXPECT_EQ(on, row == 4) << row;
    }
}

TEST_F(MenuTest, RowsCountOnlyWhenTheyEndAboveTheBottom) {
    std::vector<Item> items(12, Item{"A"});
    Echowood::UI::Menu& menu = Enter({"", "", items, kNoBack, false}).GetMenu();
    // n rows count when 43n - 3 is below the height: one row needs more than 40, five need more
    // than 212, six more than 255. 5000 is capped by the 12 items.
    const std::pair<int, int> kHeightRows[] = {{0, 0},   {40, 0},  {41, 1},  {212, 4},
                                               {213, 5}, {255, 5}, {256, 6}, {5000, 12}};
    for (const auto& [height, rows] : kHeightRows) {
        menu.SetArea({0, 0, 200, height});
        EXPECT_EQ(menu.VisibleRows(), rows) << height;
    }
}

TEST_F(MenuTest, ChoosingPlaysTheEnterDingWhetherOrNotTheStateChanges) {
    // Quitting is open only from the quit confirmation; the options are open.
    rig.Start(Screens(
        {{ScreenId::MainMenu, {"Menu/title", "", {{"A", AppStateId::Quit}, {"B", AppStateId::Options}}}},
         {ScreenId::Options, {"Menu/title", "", {}}}}));
    ASSERT_TRUE(rig.EnterMainMenu());
    rig.Settle();
    rig.heard.Clear();
    TestScreen& screen = Screen(rig.ui, ScreenId::MainMenu);
    // Press settles, so everything the refused choice started has been recorded before the checks.
    Press(Kiln::KEY_SELECT);
    EXPECT_EQ(rig.heard.entries, (Strings{"ui ui_sfx/ding_enter"}));
    EXPECT_EQ(rig.appState.Current(), Echowood::AppStateId::MainMenu);
    // A refused state change starts no fade.
    EXPECT_FALSE(rig.ui.IsFading());
    // The refusal says which move this menu offered that its state cannot make.
    EXPECT_EQ(rig.log.Count("[ECHOWOOD WARNING] UI: state change refused: from main menu to quit"), 1);

    // Heard is cleared after moving to B so that only the choice's ding is compared.
    screen.GetMenu().SetSelectedIndex(1);
    rig.heard.Clear();
    // Key without Settle: the ding is already recorded and the fade towards Options is still
    // running when checked.
    rig.Key(Kiln::KEY_SELECT);
    EXPECT_EQ(rig.heard.entries, (Strings{"ui ui_sfx/ding_enter"}));
    EXPECT_EQ(rig.appState.Current(), AppStateId::Options);
    EXPECT_TRUE(rig.ui.IsFading());
    // The count stays at 1, so only the earlier refusal matched and the move to Options logged
    // none.
    EXPECT_EQ(rig.log.Count("UI: state change refused"), 1);
}

TEST_F(MenuTest, TouchingARowSelectsAndAnnouncesIt) {
    TestScreen& screen =
        Enter({"",
               "",
               {{"A", AppStateId::Options}, {"-"}, {"B", AppStateId::Options}, {"C", AppStateId::Options}},
               kNoBack,
               false});
    Echowood::UI::Menu& menu = screen.GetMenu();
    menu.SetArea({0, 0, 200, 500});
    // Rows are 40 tall, so adding 20 to a row's top hits its middle.
    const auto rowMiddle = [&](int row) { return menu.RowPane(row).Area().y + 20; };

    // Row 2 holds B: the separator keeps its own row, so row numbers follow item indexes.
    EXPECT_TRUE(menu.HitTest(10, rowMiddle(2)));
    rig.Settle();
    EXPECT_EQ(rig.heard.entries, (Strings{"ui ui_sfx/ding_select", "speech B"}));
    EXPECT_EQ(menu.SelectedIndex(), 2);

    rig.heard.Clear();
    EXPECT_TRUE(menu.HitTest(10, rowMiddle(2)));       // already selected: nothing more is said
    EXPECT_FALSE(menu.HitTest(10, rowMiddle(1)));      // the separator's row is empty
    EXPECT_FALSE(menu.HitTest(250, rowMiddle(0)));     // beside the rows
    EXPECT_FALSE(menu.HitTest(10, rowMiddle(3) + 40)); // below them
    rig.Settle();
    EXPECT_TRUE(rig.heard.entries.empty());
    EXPECT_EQ(menu.SelectedIndex(), 2);
}

TEST_F(MenuTest, SelectRememberedFindsTheLabelLeftLastOrKeepsTheSelection) {
    Echowood::UI::Menu& menu = Enter({"", "", {{"A"}, {"B"}, {"C"}}}).GetMenu();
    menu.SetSelectedIndex(2);
    menu.RememberSelected();
    // ClearItems resets the selection to 0, but the remembered label survives it.
    menu.ClearItems();
    EXPECT_EQ(menu.SelectedIndex(), 0);
    for (const char* label : {"B", "C"}) {
        menu.AddItem(Echowood::UI::MenuItem(u"", AppStateId::MainMenu, Echowood::Logic::ID::FromUtf8(label)));
    }
    // C, remembered at index 2, now sits at index 1.
    menu.SelectRemembered();
    EXPECT_EQ(menu.SelectedIndex(), 1);

    menu.ClearItems();
    menu.AddItem(Echowood::UI::MenuItem(u"", AppStateId::MainMenu, Echowood::Logic::ID(u"A")));
    menu.AddItem(Echowood::UI::MenuItem(u"", AppStateId::MainMenu, Echowood::Logic::ID(u"B")));
    menu.SetSelectedIndex(1);
    menu.SelectRemembered(); // C is gone
    EXPECT_EQ(menu.SelectedIndex(), 1);
}

TEST_F(MenuTest, AGroupSpeaksStoryDialogsAndItsBackItemAsALabel) {
    rig.Write(
        "plot/plot/dialog_list.xml",
        "<dialog_list><dialog><id>talk</id><generic><file>talk.wav</file></generic></dialog></dialog_list>");
    TestContent::WriteWav(rig.content.Path() / "data/plot/dialogs/talk.wav", TestContent::Frames(40), 700);
    ScreenSpec spec{"Menu/title", "", {{"talk"}, {"Universal_screen/back"}}};
    // As a group, its story dialog ids are spoken as dialogs, while the back item, which is no
    // dialog id, is spoken as a label.
    spec.group = true;
    Enter(spec);
    Press(Kiln::KEY_DOWN);
    Press(Kiln::KEY_UP);
    // Entry speech was cleared, so only the back item after Down and talk after Up remain.
    EXPECT_EQ(rig.heard.Of("speech"), (Strings{"Universal_screen/back", "talk"}));
}

} // namespace
