/*
 * Drives the equipment and item screens through the real interface on a small story written into
 * the rig's content, and checks what is shown, laid out and heard. The fixture writes object
 * groups, dialogs with their text and sound, object sounds, interface dings and pictures. It then
 * starts the rig with test screens for play and the in-game menu plus the real equipment screens,
 * and loads the story's object groups. Tests give the player objects with Hold, reach a state with
 * Reach, press keys or touch areas, and compare Heard() with the sounds started since the previous
 * call.
 */
#include "ui/equipment/EquipmentScreens.h"

#include "Dirs.h"
#include "FontFixture.h"
#include "TestScreens.h"
#include "UiRig.h"
#include "kiln/input/KeyCodes.h"
#include "logic/CharacterEquipmentManager.h"
#include "logic/CharacterObjectManager.h"
#include "logic/PlayManager.h"
#include "ui/equipment/EquipmentScreen.h"
#include "ui/equipment/ItemScreen.h"
#include "ui/equipment/ItemScreenContent.h"
#include "ui/equipment/PaneItemDesc.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using Echowood::AppState;
using Echowood::AppStateId;
using Echowood::ScreenId;
using Echowood::Logic::ID;
using Echowood::UI::EquipmentScreen;
using Echowood::UI::EquipmentScreenContent;
using Echowood::UI::ItemScreen;
using Echowood::UI::ItemScreenContent;
using Echowood::UI::PaneHotkeys;
using Echowood::UI::PaneLog;
using Strings = std::vector<std::string>;

// One object of the fixture's story file.
std::string Object(const std::string& id, const std::string& name, const std::string& image,
                   const std::string& listImage, const std::string& extra) {
    // Every object gets a list description d_<name> and an inactive description d_<name>_desc, so
    // thing3 is described by d_thing3 and d_thing3_desc. extra appends further elements, such as
    // the lamp's scripts and sounds.
    return "<character_object><id>" + id + "</id><name>" + name + "</name><image>" + image +
           "</image><list_image>" + listImage + "</list_image><list_description>d_" + name +
           "</list_description><inactive_description>d_" + name + "_desc</inactive_description>" + extra +
           "</character_object>";
}

std::string Group(const std::string& id, const std::string& name, const std::string& nameDialog,
                  const std::string& objects) {
    // The group's list description is its name dialog: its text is what the equipment menu shows
    // for the group, and the same dialog is spoken.
    return "<character_object_group><name>" + name + "</name><id>" + id + "</id><list_description>" +
           nameDialog + "</list_description>" + objects + "</character_object_group>";
}

// Records whether the play manager asked the play screen to offer its choices again.
struct ResumeRecorder : Echowood::Logic::PlayScreenView {
    void ShowStoryLayout() override {}
    void ShowMapLayout() override {}
    void ShowInteractionsPane() override {}
    // Only resume requests are counted; the other view calls are ignored.
    void RequestResume() override { ++requests; }
    void SetSpeakTitleOnEnter(bool) override {}
    int requests = 0;
};

// The equipment and item screens on a small story of their own: a lamp in the group "tools" with
// both scripts and state sounds; seven numbered objects in "row", each with its own pictures
// (items/big_N.png 40 × 40, items/small_N.png 20 × 20); a vial in "glass", whose name dialog the
// catalogue lacks; a flag in "hidden". The description's scroll bar is 8 × 200 with a knob of
// 24 × 12 and arrows of 32 × 30. Test screens stand in for the play screen and the in-game menu.
// The player holds nothing until a test adds it.
class EquipmentTest : public testing::Test {
protected:
    EquipmentTest()
        : rig({"Equipment_screen/title", "Item_Screen/title", "Help/EquipmentScreen", "Help/ItemScreen",
               "Universal_screen/back", "Play_screen/title", "Game_menu_screen/title"}) {
        // The dialog list covers the group and object dialogs but not d_missing, so the glass
        // group's name dialog is absent from the catalogue. Each numbered object adds its own two
        // dialogs.
        std::string rows;
        std::vector<std::string> dialogs = {"d_tools",    "d_row",  "d_hidden",    "d_lamp", "d_lamp_desc",
                                            "d_lamp_lit", "d_vial", "d_vial_desc", "d_flag", "d_flag_desc"};
        for (int n = 1; n <= 7; ++n) {
            const std::string number = std::to_string(n);
            rows += Object("o_" + number, "thing" + number, "items/big_" + number + ".png",
                           "items/small_" + number + ".png", "");
            dialogs.push_back("d_thing" + number);
            dialogs.push_back("d_thing" + number + "_desc");
            // Each numbered object gets a 40 × 40 big picture and a 20 × 20 small one.
            rig.Png("plot/res/items/big_" + number + ".png", 40, 40);
            rig.Png("plot/res/items/small_" + number + ".png", 20, 20);
        }
        const std::string lamp =
            Object("o_lamp", "lamp", "items/lamp.png", "items/lamp_small.png",
                   "<active_description>d_lamp_lit</active_description>"
                   "<activation_lua_script>scripts/lamp_on.lua</activation_lua_script>"
                   "<deactivation_lua_script>scripts/lamp_off.lua</deactivation_lua_script>"
                   "<activation_sound>s_lamp_on</activation_sound><deactivation_sound>s_lamp_off</"
                   "deactivation_sound>");
        rig.Png("plot/res/items/lamp.png", 50, 40);
        rig.Png("plot/res/items/lamp_small.png", 25, 20);
        // The groups are written in the order glass, hidden, row, tools, and the equipment menu
        // lists them in that order, which is why Down moves from the row to the tools.
        rig.Write("plot/plot/character_object_group_list.xml",
                  "<character_object_group_list>" +
                      Group("g_glass", "glass", "d_missing", Object("o_vial", "vial", "", "", "")) +
                      Group("g_hidden", "hidden", "d_hidden", Object("o_flag", "flag", "", "", "")) +
                      Group("g_row", "row", "d_row", rows) + Group("g_tools", "tools", "d_tools", lamp) +
                      "</character_object_group_list>");
        // The lamp's scripts change its own state through AG(), so using the lamp changes what
        // IsActive reports.
        rig.Write("plot/res/scripts/lamp_on.lua", "AG():ActivateItem(\"tools\", \"lamp\")\n");
        rig.Write("plot/res/scripts/lamp_off.lua", "AG():DeactivateItem(\"tools\", \"lamp\")\n");
        std::string list = "<dialog_list>";
        // Each dialog gets a 40-frame WAV and a text file reading "Text of <id>"; the tests
        // compare the shown texts with these.
        for (const std::string& dialog : dialogs) {
            list +=
                "<dialog><id>" + dialog + "</id><generic><file>" + dialog + ".wav</file></generic></dialog>";
            TestContent::WriteWav(rig.content.Path() / "data/plot/dialogs" / (dialog + ".wav"),
                                  TestContent::Frames(40), 900);
            rig.Write("plot/res/" + dialog + ".txt", "Text of " + dialog);
        }
        rig.Write("plot/plot/dialog_list.xml", list + "</dialog_list>");
        std::string sounds = "<sound_list>";
        for (const char* sound : {"s_lamp_on", "s_lamp_off"}) {
            sounds += std::string("<sound><id>") + sound + "</id><generic><file>" + sound +
                      ".wav</file></generic></sound>";
            TestContent::WriteWav(rig.content.Path() / "data/plot/dialogs" / (std::string(sound) + ".wav"),
                                  TestContent::Frames(40), 700);
        }
        rig.Write("plot/plot/object_sound_list.xml", sounds + "</sound_list>");
        // Replaces the rig's interface sounds with a list that adds character_object_unfold, the
        // ding heard when the equipment screen opens from the play screen.
        std::string sfx = "<ui_sfx_list>";
        for (const char* ding :
             {"ding_select", "ding_up", "ding_down", "ding_enter", "ding_back", "character_object_unfold"}) {
            sfx += std::string("<sound><id>ui_sfx/") + ding + "</id><generic><file>" + ding +
                   ".wav</file></generic></sound>";
            TestContent::WriteWav(rig.content.Path() / "data/res/sfx" / (std::string(ding) + ".wav"),
                                  TestContent::Frames(30), 100);
        }
        rig.Write("res/res/xml/ui_sfx_list.xml", sfx + "</ui_sfx_list>");
        for (const char* picture : {"normal_menu_item_b.png", "highlighted_menu_item_b.png"}) {
            rig.Png(std::string("res/res/images/menu/") + picture, 300, 40);
        }
        rig.Png("res/res/images/backgrounds/softkeys_b.png", 768, 70);
        rig.Png("res/res/images/backgrounds/character_object_title.png", 700, 36);
        rig.Png("res/res/images/scroll/left_arrow.png", 16, 30);
        rig.Png("res/res/images/scroll/right_arrow.png", 16, 30);
        rig.Png("res/res/images/scroll/bar_vertical.png", 8, 200);
        rig.Png("res/res/images/scroll/scroll_button.png", 24, 12);
        rig.Png("res/res/images/arrows/arrow_up.png", 32, 30);
        rig.Png("res/res/images/arrows/arrow_down.png", 32, 30);
        rig.Png("res/res/images/backgrounds/missing_object_big.png", 56, 56);
        rig.Png("res/res/images/backgrounds/missing_object_small.png", 40, 40);

        UiTest::ScreenSpec play;
        play.title = "Play_screen/title";
        play.keepsMusic = true;
        UiTest::ScreenSpec gameMenu;
        gameMenu.title = "Game_menu_screen/title";
        // The menu's one item and its Back both lead to Play.
        gameMenu.items = {{"Universal_screen/back", AppStateId::Play}};
        gameMenu.backTarget = AppStateId::Play;
        gameMenu.keepsMusic = true;
        // Play and the in-game menu are test screens. The equipment and item screens are the real
        // ones, built on the story's objects, game state and AG.
        rig.Start([this, play, gameMenu](Echowood::UI::UIManager& manager) {
            manager.AddScreen(ScreenId::Play, std::make_unique<UiTest::TestScreen>(manager, play));
            manager.AddScreen(ScreenId::GameMenu, std::make_unique<UiTest::TestScreen>(manager, gameMenu));
            Echowood::UI::AddEquipmentScreens(
                manager, {rig.story.characterObjects, rig.story.gameState, rig.story.ag});
        });
        // The object groups are loaded after Start and before any test holds or shows an object.
        rig.story.characterObjects.LoadFile(Echowood::PLOT_ROOT + "plot/character_object_group_list.xml");
        Echowood::Logic::PlayViews views;
        // Pointing the play views at resume lets the tests count every resume request the play
        // manager sends.
        views.playScreen = &resume;
        rig.playManager.SetViews(views);
    }

    Echowood::Logic::CharacterEquipmentManager& Held() { return rig.story.gameState.Equipment(); }
    void Hold(const std::string& group, const Strings& objects) {
        for (const std::string& object : objects) {
            // AddItem takes the group identifier first, then the object's.
            Held().AddItem(ID::FromUtf8(group), ID::FromUtf8(object));
        }
    }
    EquipmentScreen& Equipment() {
        return static_cast<EquipmentScreen&>(*rig.ui.GetScreen(ScreenId::Equipment));
    }
    ItemScreen& Items() { return static_cast<ItemScreen&>(*rig.ui.GetScreen(ScreenId::Item)); }
    const ItemScreenContent& ItemContent() { return Items().GetContent(); }
    // Into the play screen (or the in-game menu, through the play screen), ready to open the
    // equipment.
    void Reach(AppStateId state) {
        // An ASSERT that fails here ends only this helper; the test goes on with the failure
        // recorded. Settling and then clearing the log leaves Heard() empty for whatever the test
        // does next.
        ASSERT_TRUE(rig.EnterMainMenu());
        ASSERT_TRUE(rig.Go(AppStateId::Play));
        if (state != AppStateId::Play) {
            ASSERT_TRUE(rig.Go(state));
        }
        ASSERT_TRUE(rig.Settle());
        rig.heard.Clear();
    }
    // What was heard since the last call, music left out, once all was said.
    Strings Heard() {
        // Settle waits for the speech queue to empty, then 12 more frames catch sounds started
        // just after it emptied. Entries beginning "music " are dropped, and the log is cleared so
        // the next call starts afresh.
        EXPECT_TRUE(rig.Settle());
        rig.Run(0.2);
        Strings heard;
        for (const std::string& entry : rig.heard.entries) {
            if (entry.compare(0, 6, "music ") != 0) {
                heard.push_back(entry);
            }
        }
        rig.heard.Clear();
        return heard;
    }
    // The item text's regular font: every character 6 pixels wide (a space 3), lines 10 high.
    void UseItemFont() {
        // A space is 3 wide and each printable ASCII character from '!' to '~' is 6 wide, so
        // "word" is 24 pixels, or 27 with its space.
        std::vector<TextTest::GlyphSpec> glyphs{{' ', 3}};
        for (unsigned code = '!'; code <= '~'; ++code) {
            glyphs.push_back({code, 6});
        }
        Echowood::UI::FontInfo& regular = rig.ui.GetFonts().Info(Echowood::UI::UiFonts::ITEM_NORMAL);
        // This font replaces the ITEM_NORMAL one and is marked as loaded.
        regular.font = TextTest::MakeFont(glyphs, 10);
        regular.loaded = true;
    }
    void RemoveFile(const std::string& path) { std::filesystem::remove(rig.content.Path() / "data" / path); }
    void Touch(const Kiln::Rect& area) {
        // Presses and releases at the centre of the area, integer-halved: a 40 × 20 area at (x, y)
        // is touched at (x + 20, y + 10).
        rig.ui.OnTouchDown(area.x + area.width / 2, area.y + area.height / 2);
        rig.ui.OnTouchUp(area.x + area.width / 2, area.y + area.height / 2);
    }
    void Press(int key) { rig.Key(key); }
    bool Enter(AppStateId state) { return rig.Go(state); }
    void Choose() {
        // After Select, the two waits around 6 frames of running also let a fade that begins
        // within those frames finish.
        rig.Key(Kiln::KEY_SELECT);
        ASSERT_TRUE(rig.RunUntil([this] { return !rig.ui.IsFading(); }));
        rig.Run(0.1);
        ASSERT_TRUE(rig.RunUntil([this] { return !rig.ui.IsFading(); }));
    }

    UiTest::UiRig rig;
    ResumeRecorder resume;
};

TEST_F(EquipmentTest, OpenedFromThePlayScreenUnfoldsFromTheInGameMenuItDoesNot) {
    // The lamp is held first, but the row is listed first, so d_row is spoken as the selected
    // group.
    Hold("g_tools", {"o_lamp"});
    Hold("g_row", {"o_1"});
    Reach(AppStateId::Play);
    ASSERT_TRUE(Enter(AppStateId::Equipment));
    // The unfolding starts with the title, which the speech channel takes up on the next update.
    EXPECT_EQ(Heard(), (Strings{"ui ui_sfx/character_object_unfold", "speech Equipment_screen/title",
                                "speech d_row"}));
    // BackState remembers the state the equipment screen was entered from.
    EXPECT_EQ(Equipment().GetContent().BackState(), AppStateId::Play);

    // Escape returns to Play. Opening the screen again through the in-game menu must leave out the
    // unfold ding.
    Press(Kiln::KEY_ESCAPE);
    ASSERT_TRUE(
        rig.RunUntil([this] { return rig.appState.Current() == AppStateId::Play && !rig.ui.IsFading(); }));
    ASSERT_TRUE(Enter(AppStateId::GameMenu));
    // The in-game menu's title is spoken here; settling and clearing keep it out of the next
    // check.
    rig.Settle();
    rig.heard.Clear();
    ASSERT_TRUE(Enter(AppStateId::Equipment));
    EXPECT_EQ(Heard(), (Strings{"speech Equipment_screen/title", "speech d_row"}));
    EXPECT_EQ(Equipment().GetContent().BackState(), AppStateId::GameMenu);
}

TEST_F(EquipmentTest, BackFromAGroupKeepsTheSelectionWithoutUnfolding) {
    Hold("g_tools", {"o_lamp"});
    Hold("g_row", {"o_1"});
    Reach(AppStateId::Play);
    ASSERT_TRUE(Enter(AppStateId::Equipment));
    Heard();
    Press(Kiln::KEY_DOWN); // from the row to the tools
    Heard();
    // Choose opens the selected group, the tools, on the item screen.
    Choose();
    EXPECT_EQ(rig.appState.Current(), AppStateId::Item);
    EXPECT_EQ(Items().CurrentGroup(), ID(u"g_tools"));
    // The item screen's title shows the group's name text, and the object title shows the lamp's
    // list description.
    EXPECT_EQ(Items().Title()->Text(), u"Text of d_tools");
    EXPECT_EQ(ItemContent().ObjectTitle().Text(), u"Text of d_lamp");
    // The title is heard as it is shown: the group's name in place of the screen's label.
    EXPECT_EQ(Heard(),
              (Strings{"ui ui_sfx/ding_enter", "speech d_tools", "speech d_lamp", "speech d_lamp_desc"}));

    Press(Kiln::KEY_ESCAPE);
    ASSERT_TRUE(rig.RunUntil(
        [this] { return rig.appState.Current() == AppStateId::Equipment && !rig.ui.IsFading(); }));
    // Returning plays the back ding and speaks the screen title and the selected group again, with
    // no unfold ding.
    EXPECT_EQ(Heard(), (Strings{"ui ui_sfx/ding_back", "speech Equipment_screen/title", "speech d_tools"}));
    // The selection stays on the tools at index 1, and the back state is still Play although the
    // item screen was visited in between.
    EXPECT_EQ(Equipment().GetContent().Menu().SelectedIndex(), 1);
    EXPECT_EQ(Equipment().GetContent().BackState(), AppStateId::Play);
    // Leaving the item screen clears its current group.
    EXPECT_FALSE(Items().CurrentGroup().IsValid());
    // Nothing was used: the story is not asked to react.
    EXPECT_EQ(resume.requests, 0);
}

TEST_F(EquipmentTest, AGroupOfOneRefusesBothEndsAndSpeaksTheObjectAgain) {
    Hold("g_tools", {"o_lamp"});
    // The equipment screen is reached through the in-game menu, so no unfold ding is played on
    // entering.
    Reach(AppStateId::GameMenu);
    ASSERT_TRUE(Enter(AppStateId::Equipment));
    Choose();
    ASSERT_EQ(rig.appState.Current(), AppStateId::Item);
    Heard();
    struct Case {
        int key;
        std::string ding;
    };
    // With only one object, Right plays ding_down and Left plays ding_up. Each refusal speaks the
    // lamp's name and description again, and the index stays 0.
    for (const Case& refused :
         {Case{Kiln::KEY_RIGHT, "ui ui_sfx/ding_down"}, Case{Kiln::KEY_LEFT, "ui ui_sfx/ding_up"}}) {
        Press(refused.key);
        EXPECT_EQ(Heard(), (Strings{refused.ding, "speech d_lamp", "speech d_lamp_desc"})) << refused.key;
        EXPECT_EQ(ItemContent().Objects().CurrentIndex(), 0);
        EXPECT_FALSE(ItemContent().Strip().ShowsLeft());
        EXPECT_FALSE(ItemContent().Strip().ShowsRight());
    }
}

TEST_F(EquipmentTest, SevenObjectsShowFiveAroundTheCurrentOne) {
    Hold("g_row", {"o_1", "o_2", "o_3", "o_4", "o_5", "o_6", "o_7"});
    Reach(AppStateId::Play);
    ASSERT_TRUE(Enter(AppStateId::Equipment));
    Choose();
    ASSERT_EQ(rig.appState.Current(), AppStateId::Item);
    const auto files = [this] {
        Strings names;
        const auto& strip = ItemContent().Strip();
        for (int index = 0; index < strip.PictureCount(); ++index) {
            const std::string& file = strip.PictureAt(index).File();
            names.push_back(file.substr(file.rfind('/') + 1));
        }
        return names;
    };
    // The current object is shown big and the next four small: five pictures, since the window
    // holds five of the seven.
    EXPECT_EQ(files(), (Strings{"big_1.png", "small_2.png", "small_3.png", "small_4.png", "small_5.png"}));
    EXPECT_FALSE(ItemContent().Strip().ShowsLeft());
    EXPECT_TRUE(ItemContent().Strip().ShowsRight());
    // Four steps right reach index 4, the last slot of the first window, without scrolling.
    for (int step = 0; step < 4; ++step) {
        Press(Kiln::KEY_RIGHT);
    }
    EXPECT_EQ(files(), (Strings{"small_1.png", "small_2.png", "small_3.png", "small_4.png", "big_5.png"}));
    Heard();
    // The fifth step moves to index 5. The window scrolls by one, so objects 2 to 6 are shown and
    // both strip arrows appear.
    Press(Kiln::KEY_RIGHT);
    EXPECT_EQ(Heard(), (Strings{"ui ui_sfx/ding_select", "speech d_thing6", "speech d_thing6_desc"}));
    EXPECT_EQ(files(), (Strings{"small_2.png", "small_3.png", "small_4.png", "small_5.png", "big_6.png"}));
    EXPECT_TRUE(ItemContent().Strip().ShowsLeft());
    EXPECT_TRUE(ItemContent().Strip().ShowsRight());
    EXPECT_EQ(ItemContent().Objects().FirstVisible(), 1);

    // Between arrows of 16 pixels in a strip of 240: room 188 for four pictures of 20 and one of
    // 40, each with its gap of 3 (135 pixels), so the first starts 16 + 10 + 28 in; centred
    // vertically in the strip's 60 pixels.
    const auto& strip = ItemContent().Strip();
    const Kiln::Rect& area = strip.Area();
    EXPECT_EQ(area.width, 240);
    // Each picture starts 3 pixels after the previous one ends. Its top is placed so that its
    // centre is 30 pixels down: a 20-high picture starts at y + 20, the 40-high one at y + 10.
    int x = area.x + 54;
    for (int index = 0; index < strip.PictureCount(); ++index) {
        const Kiln::Rect& placed = strip.PictureAt(index).Area();
        EXPECT_EQ(placed.x, x) << index;
        EXPECT_EQ(placed.y, area.y + 30 - placed.height / 2) << index;
        x += placed.width + 3;
    }
}

TEST_F(EquipmentTest, UsingAnObjectRunsItsScriptAndSpeaksItsNewState) {
    Hold("g_tools", {"o_lamp"});
    Hold("g_row", {"o_1"});
    Reach(AppStateId::Play);
    ASSERT_TRUE(Enter(AppStateId::Equipment));
    Press(Kiln::KEY_DOWN);
    Choose();
    ASSERT_EQ(rig.appState.Current(), AppStateId::Item);
    Heard();
    // Before the lamp is used, the left hotkey offers Activate and the big picture has no overlay.
    EXPECT_EQ(Items().Hotkeys()->Hotkey(PaneHotkeys::kLeft), PaneHotkeys::Activate);
    EXPECT_EQ(ItemContent().Strip().PictureAt(0).OverlayFile(), "");

    // Select runs the lamp's activation script, which turns it on; the hotkey then offers
    // Deactivate and the big mask is laid over the picture.
    Press(Kiln::KEY_SELECT);
    const auto* lamp = rig.story.characterObjects.FindObject(ID(u"o_lamp"), ID(u"g_tools"));
    ASSERT_NE(lamp, nullptr);
    EXPECT_TRUE(lamp->IsActive());
    EXPECT_EQ(Items().Hotkeys()->Hotkey(PaneHotkeys::kLeft), PaneHotkeys::Deactivate);
    EXPECT_EQ(ItemContent().Strip().PictureAt(0).OverlayFile(), ItemScreenContent::BigMask());
    // The sound of lighting it, then what it is like now.
    EXPECT_EQ(Heard(), (Strings{"speech s_lamp_on", "speech d_lamp_lit"}));
    // No script lock remains after the use.
    EXPECT_FALSE(Held().IsScriptLocked());
    // The description is replaced by the active one, d_lamp_lit, on a single page.
    ASSERT_EQ(ItemContent().Description().PageCount(), 1);
    EXPECT_EQ(ItemContent().Description().Entries(), (std::vector<Kiln::WideString>{u"Text of d_lamp_lit"}));

    // The left soft key uses it too: the lamp goes out again.
    Press(Kiln::KEY_LSOFT);
    // The left soft key runs the deactivation script, so the lamp is off again.
    EXPECT_FALSE(lamp->IsActive());
    EXPECT_EQ(Items().Hotkeys()->Hotkey(PaneHotkeys::kLeft), PaneHotkeys::Activate);
    EXPECT_EQ(ItemContent().Strip().PictureAt(0).OverlayFile(), "");
    // The sound of putting it out.
    EXPECT_EQ(Heard(), (Strings{"speech s_lamp_off", "speech d_lamp_desc"}));

    // Back at the play screen the story is asked to offer its choices again.
    EXPECT_EQ(resume.requests, 0);
    // The two uses bring a single resume request, counted once the equipment screen is back from
    // the item screen.
    Press(Kiln::KEY_ESCAPE);
    ASSERT_TRUE(rig.RunUntil(
        [this] { return rig.appState.Current() == AppStateId::Equipment && !rig.ui.IsFading(); }));
    EXPECT_EQ(resume.requests, 1);
}

TEST_F(EquipmentTest, TouchesChooseAGroupAndStepByTheStripArrows) {
    Hold("g_row", {"o_1", "o_2"});
    Reach(AppStateId::Play);
    ASSERT_TRUE(Enter(AppStateId::Equipment));
    // A tap at the centre of the first row opens that group, the row.
    const Kiln::Rect row = Equipment().GetContent().Menu().RowPane(0).Area();
    rig.ui.OnTouchDown(row.x + row.width / 2, row.y + row.height / 2);
    rig.ui.OnTouchUp(row.x + row.width / 2, row.y + row.height / 2);
    ASSERT_TRUE(
        rig.RunUntil([this] { return rig.appState.Current() == AppStateId::Item && !rig.ui.IsFading(); }));
    EXPECT_EQ(Items().CurrentGroup(), ID(u"g_row"));
    Heard();

    const auto touch = [this](const Kiln::Rect& area) {
        rig.ui.OnTouchDown(area.x + area.width / 2, area.y + area.height / 2);
        rig.ui.OnTouchUp(area.x + area.width / 2, area.y + area.height / 2);
    };
    // With the first object current there is no left arrow, so the right arrow is the one to
    // touch.
    ASSERT_FALSE(ItemContent().Strip().ShowsLeft());
    touch(ItemContent().Strip().RightArrow().Area());
    EXPECT_EQ(ItemContent().Objects().CurrentIndex(), 1);
    // Only a step: the touch is not also taken as a tap that would use the object.
    EXPECT_EQ(Heard(), (Strings{"ui ui_sfx/ding_select", "speech d_thing2", "speech d_thing2_desc"}));
    EXPECT_FALSE(ItemContent().ObjectUsed());
}

TEST_F(EquipmentTest, HiddenAndEmptiedGroupsAreNotListed) {
    Hold("g_hidden", {"o_flag"});
    Hold("g_glass", {"o_vial"});
    Hold("g_row", {"o_1"});
    Reach(AppStateId::Play);
    ASSERT_TRUE(Enter(AppStateId::Equipment));
    const EquipmentScreenContent& content = Equipment().GetContent();
    // The hidden group is left out even though its flag is held. Glass is still listed without its
    // name dialog.
    EXPECT_EQ(content.GroupIds(), (std::vector<ID>{ID(u"g_glass"), ID(u"g_row")}));
    ASSERT_GE(content.Menu().Items().size(), 2u);
    // The group whose name dialog is missing shows kEmptyNameDialog as its text.
    EXPECT_EQ(content.Menu().Items()[0].text, EquipmentScreenContent::kEmptyNameDialog);
    EXPECT_EQ(content.Menu().Items()[1].text, u"Text of d_row");
    // The group without its name dialog is silent.
    EXPECT_EQ(Heard(), (Strings{"ui ui_sfx/character_object_unfold", "speech Equipment_screen/title"}));

    Press(Kiln::KEY_ESCAPE);
    ASSERT_TRUE(
        rig.RunUntil([this] { return rig.appState.Current() == AppStateId::Play && !rig.ui.IsFading(); }));
    // Removing the row's only object while on the play screen empties that group. Entering again
    // rebuilds the list, which the same content reference then reflects.
    Held().RemoveItem(ID(u"g_row"), ID(u"o_1"));
    ASSERT_TRUE(Enter(AppStateId::Equipment));
    EXPECT_EQ(content.GroupIds(), (std::vector<ID>{ID(u"g_glass")}));
}

TEST_F(EquipmentTest, ALongDescriptionPagesDownWithArrowsAndABarThatFollowThePage) {
    UseItemFont();
    // The second object's description: one-line paragraphs, more than two pages of them.
    constexpr int kParagraphs = 250;
    // Builds 250 one-line paragraphs: "line" joined by the [p] separator.
    std::string longText = "line";
    for (int line = 1; line < kParagraphs; ++line) {
        longText += "[p]line";
    }
    rig.Write("plot/res/d_thing2_desc.txt", longText);
    Hold("g_row", {"o_1", "o_2"});
    Reach(AppStateId::Play);
    ASSERT_TRUE(Enter(AppStateId::Equipment));
    Choose();
    ASSERT_EQ(rig.appState.Current(), AppStateId::Item);
    const Echowood::UI::PaneItemDesc& description = ItemContent().Description();

    // The strip of the bar and the arrows runs down the right edge, as wide as the arrows; the
    // bar stands between them.
    const Kiln::Rect& area = description.Area();
    // The right strip is 32 wide, the width of the arrows, and the text takes the rest.
    EXPECT_EQ(description.TextArea().width, area.width - 32);
    const Kiln::Rect& up = description.ArrowPicture(PaneLog::kUp).Area();
    const Kiln::Rect& down = description.ArrowPicture(PaneLog::kDown).Area();
    EXPECT_EQ(up.x, area.x + area.width - 32);
    EXPECT_EQ(up.y, area.y);
    EXPECT_EQ(down.y + down.height, area.y + area.height);
    const Kiln::Rect& bar = description.Scroll()->Bar().Area();
    // An 8-wide bar centred in the 32-wide strip starts (32 − 8) / 2 = 12 pixels in.
    EXPECT_EQ(bar.x, area.x + area.width - 32 + 12);
    EXPECT_GE(bar.y, up.y + up.height);
    EXPECT_LE(bar.y + bar.height, down.y);

    // The first object's description fits one page: neither bar nor arrows, and Up and Down do
    // nothing and say nothing.
    Heard();
    ASSERT_EQ(description.PageCount(), 1);
    EXPECT_FALSE(description.Scroll()->IsVisible());
    EXPECT_EQ(description.ArrowsShown(), (std::array<bool, 4>{}));
    // On a single page, Up and Down neither move nor make a sound.
    Press(Kiln::KEY_DOWN);
    Press(Kiln::KEY_UP);
    EXPECT_EQ(description.CurrentPage(), 0);
    EXPECT_EQ(Heard(), Strings{});

    Press(Kiln::KEY_RIGHT);
    Heard();
    // n lines with n − 1 margins between them fit when n × 10 + (n − 1) × margin ≤ height, which
    // the formula solves. A text area of 300 with a margin of 2 holds 302 / 12 = 25 lines, giving
    // 10 pages for 250 paragraphs.
    const int pitch = 10 + rig.ui.GetTextFormatFile().bottomMargin;
    const int perPage = (description.TextArea().height + rig.ui.GetTextFormatFile().bottomMargin) / pitch;
    const int pages = (kParagraphs + perPage - 1) / perPage;
    ASSERT_GE(pages, 3);
    ASSERT_EQ(description.PageCount(), pages);
    // Where the player is after each key: Up refused on the first page, Down to the last page
    // and refused there; the knob travels the bar's 200 less its own 12.
    std::vector<std::pair<int, int>> steps = {{Kiln::KEY_UP, 0}};
    for (int page = 1; page < pages; ++page) {
        steps.emplace_back(Kiln::KEY_DOWN, page);
    }
    steps.emplace_back(Kiln::KEY_DOWN, pages - 1);
    for (const auto& [key, page] : steps) {
        Press(key);
        EXPECT_EQ(Heard(), Strings{}) << "paging is silent";
        EXPECT_EQ(description.CurrentPage(), page);
        EXPECT_TRUE(description.Scroll()->IsVisible());
        EXPECT_EQ(description.ArrowsShown(), (std::array<bool, 4>{false, false, page > 0, page < pages - 1}))
            << page;
        const Kiln::Rect& knob = description.Scroll()->Knob().Area();
        // The knob's offset is page × 188 / (pages − 1), truncated: with 10 pages, page 3 sits 3 ×
        // 188 / 9 = 62 below the bar's top and the last page sits at 188.
        EXPECT_EQ(knob.y - bar.y, page * (200 - 12) / (pages - 1)) << page;
        // The 24-wide knob is centred on the 8-wide bar, so it starts 8 pixels to the left of the
        // bar.
        EXPECT_EQ(knob.x, bar.x + (8 - 24) / 2);
    }
    // Back and forth between the objects: each description starts on its first page.
    Press(Kiln::KEY_LEFT);
    // Back on the first object, its one-page description hides the bar and the arrows again.
    EXPECT_EQ(description.PageCount(), 1);
    EXPECT_FALSE(description.Scroll()->IsVisible());
    EXPECT_EQ(description.ArrowsShown(), (std::array<bool, 4>{}));
    Press(Kiln::KEY_RIGHT);
    EXPECT_EQ(description.CurrentPage(), 0);

    // A touch on the down arrow turns the page, and only that.
    Heard();
    // The touch turns to page 1 but keeps object 1 current, uses nothing and makes no sound.
    Touch(description.ArrowPicture(PaneLog::kDown).Area());
    EXPECT_EQ(description.CurrentPage(), 1);
    EXPECT_EQ(ItemContent().Objects().CurrentIndex(), 1);
    EXPECT_FALSE(ItemContent().ObjectUsed());
    EXPECT_EQ(Heard(), Strings{});
}

TEST_F(EquipmentTest, AMissingPictureShowsAFramedQuestionMarkInItsPlace) {
    // The current object's big picture and the second object's small picture are deleted before
    // anything loads.
    RemoveFile("plot/res/items/big_1.png");
    RemoveFile("plot/res/items/small_2.png");
    Hold("g_row", {"o_1", "o_2", "o_3"});
    Reach(AppStateId::Play);
    ASSERT_TRUE(Enter(AppStateId::Equipment));
    Choose();
    ASSERT_EQ(rig.appState.Current(), AppStateId::Item);
    struct Shown {
        std::string file;
        int width;
    };
    const auto shown = [this] {
        std::vector<Shown> slots;
        const auto& strip = ItemContent().Strip();
        for (int index = 0; index < strip.PictureCount(); ++index) {
            slots.push_back({strip.PictureAt(index).File(), strip.PictureAt(index).Width()});
        }
        return slots;
    };
    const auto expect = [&shown](const std::vector<Shown>& expected) {
        const std::vector<Shown> slots = shown();
        ASSERT_EQ(slots.size(), expected.size());
        for (size_t index = 0; index < slots.size(); ++index) {
            EXPECT_EQ(slots[index].file, expected[index].file) << index;
            EXPECT_EQ(slots[index].width, expected[index].width) << index;
        }
    };
    // The current object's big picture and another's small one are missing: each slot shows the
    // question mark of its size, and the missing files are reported.
    expect({{ItemScreenContent::BigPlaceholder(), 56},
            {ItemScreenContent::SmallPlaceholder(), 40},
            {Echowood::PLOT_ROOT + "res/items/small_3.png", 20}});
    // Each missing file is named in the log at least once.
    EXPECT_GE(rig.log.Count("items/big_1.png"), 1);
    EXPECT_GE(rig.log.Count("items/small_2.png"), 1);

    // Without the question mark either, the slot is empty and the next picture closes up.
    RemoveFile("res/res/images/backgrounds/missing_object_big.png");
    Press(Kiln::KEY_LEFT); // refused, but the strip is built again
    // Without its file, the big placeholder keeps its name but has width 0.
    expect({{ItemScreenContent::BigPlaceholder(), 0},
            {ItemScreenContent::SmallPlaceholder(), 40},
            {Echowood::PLOT_ROOT + "res/items/small_3.png", 20}});
    const auto& strip = ItemContent().Strip();
    // A width of 0 leaves only the gap of 3 before the next picture.
    EXPECT_EQ(strip.PictureAt(1).Area().x, strip.PictureAt(0).Area().x + 3);
}

TEST_F(EquipmentTest, AParagraphTallerThanAPageContinuesOnTheNextPage) {
    UseItemFont();
    // One paragraph of 4000 words of 27 pixels with their spaces: more than a page of lines.
    std::string words = "word";
    // 4000 words in a single paragraph, with no separator.
    for (int word = 1; word < 4000; ++word) {
        words += " word";
    }
    rig.Write("plot/res/d_lamp_desc.txt", words);
    Hold("g_tools", {"o_lamp"});
    Reach(AppStateId::Play);
    ASSERT_TRUE(Enter(AppStateId::Equipment));
    Choose();
    ASSERT_EQ(rig.appState.Current(), AppStateId::Item);
    const Echowood::UI::PaneItemDesc& description = ItemContent().Description();

    // Cut between lines: every part but the last is as many lines of 10 as the page holds.
    const int linesPerPage = description.TextArea().height / 10;
    // Lines are 10 high with no margin counted here, so a page holds TextArea height / 10 lines,
    // for example 30 lines for a height of 305.
    const auto& parts = description.Paragraphs();
    ASSERT_GE(parts.size(), 2u);
    for (size_t part = 0; part < parts.size(); ++part) {
        const int partLines = static_cast<int>(parts[part].lines.size());
        if (part + 1 < parts.size()) {
            EXPECT_EQ(partLines, linesPerPage) << part;
        } else {
            EXPECT_GE(partLines, 1);
            EXPECT_LE(partLines, linesPerPage);
        }
        // Each part's height is its line count times 10.
        EXPECT_EQ(parts[part].height, partLines * 10) << part;
    }
    // Each part is one page.
    EXPECT_EQ(description.PageCount(), static_cast<int>(parts.size()));
    // On the first page only the fourth flag is set, the one shown while later pages remain.
    EXPECT_EQ(description.ArrowsShown(), (std::array<bool, 4>{false, false, false, true}));
}

} // namespace
