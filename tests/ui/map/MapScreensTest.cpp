#include "ui/map/MapScreens.h"

#include "TestScreens.h"
#include "UiRig.h"
#include "kiln/input/KeyCodes.h"
#include "ui/map/MapLocalScreen.h"
#include "ui/map/MapScreen.h"
#include "ui/map/PaneMap.h"
#include "ui/play/PlayScreen.h"
#include "ui/play/PlayScreenContent.h"

#include <algorithm>

#include <gtest/gtest.h>

namespace {

using Echowood::AppState;
using Echowood::AppStateId;
using Echowood::ScreenId;
using Echowood::UI::MapLocalScreen;
using Echowood::UI::MapScreen;
using Strings = std::vector<std::string>;

// The forest's map of the play manager's small story, with more places: the clearing where the
// story starts, a well and the path nearby, and a far place whose description is missing.
const char kScenes[] = R"(<scene_node_list>
  <scene_node>
    <id>s1</id><location>g_forest</location><music>m_forest</music><ambient>a_forest</ambient><name>Forest</name>
    <map>
      <image>maps/forest.png</image>
      <location_list>
        <location><name>Clearing</name><location_description>d_title_clearing</location_description><id>l_clearing</id>
          <is_visible>true</is_visible><coordinates><x>500</x><y>400</y></coordinates></location>
        <location><name>Path</name><location_description>d_title_path</location_description><id>l_path</id>
          <is_visible>true</is_visible><coordinates><x>545</x><y>400</y></coordinates></location>
        <location><name>Well</name><location_description>d_title_square</location_description><id>l_well</id>
          <is_visible>true</is_visible><coordinates><x>480</x><y>430</y></coordinates></location>
        <location><name>Far</name><location_description>d_nothing</location_description><id>l_far</id>
          <is_visible>true</is_visible><coordinates><x>900</x><y>700</y></coordinates></location>
      </location_list>
    </map>
    <plot_node_list><plot_node_id>p1</plot_node_id><plot_node_id>p2</plot_node_id></plot_node_list>
    <is_start_node>true</is_start_node>
  </scene_node>
  <scene_node>
    <id>s2</id><location>g_village</location><music>m_village</music><ambient>a_village</ambient><name>Village</name>
    <plot_node_list><plot_node_id>p3</plot_node_id><plot_node_id>p4</plot_node_id></plot_node_list>
    <is_start_node>false</is_start_node>
  </scene_node>
</scene_node_list>)";

const char kGlobal[] = R"(<map>
  <image>maps/tarn.png</image>
  <location_list>
    <location><name>Forest</name><location_description>d_title_clearing</location_description><id>g_forest</id>
      <is_visible>true</is_visible><coordinates><x>100</x><y>100</y></coordinates></location>
    <location><name>Village</name><location_description>d_title_square</location_description><id>g_village</id>
      <is_visible>true</is_visible><coordinates><x>200</x><y>150</y></coordinates></location>
  </location_list>
</map>)";

// The two map screens on the small story, with a test screen standing in for the in-game menu and
// another for the play screen, or the play screen itself.
class MapScreensTest : public testing::Test {
protected:
    explicit MapScreensTest(bool realPlayScreen = false)
        : rig({"Play/title", "Game_menu_screen/title", "Map_screen/map_global", "Map_screen/map_scene",
               "Help/GlobalMapScreen", "Help/LocalMapScreen"}) {
        TestContent::TempFolder story;
        TestContent::MakeStory(STORY_FIXTURE, story.Path());
        std::filesystem::copy(story.Path() / "data/plot", rig.content.Path() / "data/plot",
                              std::filesystem::copy_options::recursive |
                                  std::filesystem::copy_options::overwrite_existing);
        // The clearing is described at length, long enough to be cut short.
        TestContent::WriteWav(rig.content.Path() / "data/plot/dialogs/d_title_clearing.wav",
                              TestContent::Frames(2000), 100);
        rig.Write("plot/plot/scene_node_list.xml", kScenes);
        rig.Write("plot/plot/map.xml", kGlobal);
        rig.Png("plot/res/maps/forest.png", 1000, 800);
        rig.Png("plot/res/maps/tarn.png", 300, 200);
        std::string sfx = "<ui_sfx_list>";
        for (const char* effect :
             {"ding_select", "ding_up", "ding_down", "ding_enter", "ding_back", "map_unfold"}) {
            sfx += std::string("<sound><id>ui_sfx/") + effect + "</id><generic><file>" + effect +
                   ".wav</file></generic></sound>";
            TestContent::WriteWav(rig.content.Path() / "data/res/sfx" / (std::string(effect) + ".wav"),
                                  TestContent::Frames(30), 100);
        }
        rig.Write("res/res/xml/ui_sfx_list.xml", sfx + "</ui_sfx_list>");
        for (const char* arrow : {"up", "down", "left", "right"}) {
            rig.Png(std::string("res/res/images/map/") + arrow + ".png", 40, 40);
        }
        rig.Png("res/res/images/map/map_step.png", 6, 8);
        rig.Png("res/res/images/map/map_location.png", 20, 20);
        rig.Png("res/res/images/backgrounds/logo_b.png", 768, 60);
        rig.Png("res/res/images/backgrounds/title_b.png", 768, 50);
        rig.Png("res/res/images/backgrounds/softkeys_b.png", 768, 70);

        UiTest::ScreenSpec play{"Play/title", "", {}, UiTest::kNoBack};
        play.keepsMusic = true;
        UiTest::ScreenSpec gameMenu{
            "Game_menu_screen/title", "", {{"Universal_screen/back", AppStateId::Play}}, AppStateId::Play};
        gameMenu.keepsMusic = true;
        rig.Start([play, gameMenu, realPlayScreen](Echowood::UI::UIManager& manager) {
            UiTest::Screens({{ScreenId::Play, play}, {ScreenId::GameMenu, gameMenu}})(manager);
            Echowood::UI::AddMapScreens(manager);
            if (realPlayScreen) {
                manager.AddScreen(ScreenId::Play, std::make_unique<Echowood::UI::PlayScreen>(manager));
            }
        });
        Echowood::Logic::PlayViews views;
        if (realPlayScreen) {
            static_cast<Echowood::UI::PlayScreen*>(rig.ui.GetScreen(ScreenId::Play))->AddViews(views);
        }
        views.map = Echowood::UI::FindPaneMap(rig.ui);
        rig.playManager.SetViews(views);
    }

    void StartNewGame() {
        if (rig.appState.Current() != AppStateId::MainMenu) {
            ASSERT_TRUE(rig.EnterMainMenu());
        }
        ASSERT_TRUE(rig.Go(AppStateId::NewGame));
        ASSERT_EQ(rig.appState.Current(), AppStateId::Play);
    }
    // A key, then the fade it may start, then whatever it says.
    void Press(int key) {
        rig.Key(key);
        rig.RunUntil([this] { return !rig.ui.IsFading(); });
        rig.Settle();
    }
    Echowood::UI::PaneMap& Pane() { return *Echowood::UI::FindPaneMap(rig.ui); }

    UiTest::UiRig rig;
};

TEST_F(MapScreensTest, BackFromTheGlobalMapReturnsToWhereTheLocalMapWasOpenedFrom) {
    for (const AppStateId from : {AppStateId::GameMenu, AppStateId::Play}) {
        SCOPED_TRACE(AppState::NameOf(from));
        StartNewGame();
        if (from == AppStateId::GameMenu) {
            ASSERT_TRUE(rig.Go(AppStateId::GameMenu));
        }
        rig.Settle();
        rig.heard.Clear();

        ASSERT_TRUE(rig.Go(AppStateId::LocalMap));
        EXPECT_EQ(rig.ui.CurrentScreenId(), ScreenId::LocalMap);
        EXPECT_FALSE(rig.ui.GetGestures().IsEnabled());
        EXPECT_EQ(Pane().Display().MapPicture().File(), "plot/res/maps/forest.png");
        rig.Settle();
        EXPECT_EQ(rig.heard.Of("speech"), (Strings{"Map_screen/map_scene"}));
        EXPECT_EQ(rig.heard.Of("ui"), (Strings{"ui_sfx/map_unfold"}));
        // The story's music goes on.
        EXPECT_TRUE(rig.heard.Of("music").empty());
        rig.heard.Clear();

        Press(Kiln::KEY_M);
        EXPECT_EQ(rig.appState.Current(), AppStateId::GlobalMap);
        EXPECT_EQ(rig.ui.CurrentScreenId(), ScreenId::GlobalMap);
        EXPECT_FALSE(rig.ui.GetGestures().IsEnabled());
        EXPECT_EQ(Pane().Display().MapPicture().File(), "plot/res/maps/tarn.png");
        EXPECT_EQ(rig.heard.Of("speech"), (Strings{"Map_screen/map_global"}));
        EXPECT_EQ(rig.heard.Of("ui"), (Strings{"ui_sfx/map_unfold"}));
        rig.heard.Clear();

        // Back from the global map leads straight to where the local map was opened from.
        Press(Kiln::KEY_ESCAPE);
        EXPECT_EQ(rig.appState.Current(), from);
        EXPECT_TRUE(rig.ui.GetGestures().IsEnabled());
        EXPECT_EQ(rig.heard.Of("ui"), (Strings{"ui_sfx/ding_back"}));

        // So does Back from the local map, after a visit to the global map and back by the map key.
        ASSERT_TRUE(rig.Go(AppStateId::LocalMap));
        Press(Kiln::KEY_M);
        Press(Kiln::KEY_M);
        EXPECT_EQ(rig.appState.Current(), AppStateId::LocalMap);
        Press(Kiln::KEY_ESCAPE);
        EXPECT_EQ(rig.appState.Current(), from);

        ASSERT_TRUE(rig.Go(from == AppStateId::Play ? AppStateId::GameMenu : AppStateId::Play));
        ASSERT_TRUE(rig.Go(AppStateId::MainMenu));
    }
}

TEST_F(MapScreensTest, SelectWalksThePlacesFromWhereThePlayerIsOutward) {
    StartNewGame();
    ASSERT_TRUE(rig.Go(AppStateId::LocalMap));
    // The view is centred on the clearing, where the story starts.
    const Kiln::Rect& view = Pane().Area();
    EXPECT_DOUBLE_EQ(Pane().Display().OffsetX(), 500 - view.width / 2.0);

    rig.Settle();
    rig.heard.Clear();

    // The first press speaks where the player is; the next cuts it short for the nearest place,
    // the well (36 px away).
    rig.Key(Kiln::KEY_SELECT);
    rig.Run(0.1);
    ASSERT_NE(rig.player.CurrentSpeech(), nullptr);
    EXPECT_EQ(rig.player.CurrentSpeech()->id.ToUtf8(), "d_title_clearing");
    rig.Key(Kiln::KEY_SELECT);
    // The clearing's description lasts two seconds: the well's starts long before.
    EXPECT_TRUE(rig.RunUntil(
        [this] {
            const auto* speech = rig.player.CurrentSpeech();
            return speech && speech->id.ToUtf8() == "d_title_square";
        },
        0.5));
    rig.Settle();
    // Then the path (45 px); the far place has no description to speak, so the walk ends there
    // and starts again.
    for (int press = 0; press < 3; ++press) {
        Press(Kiln::KEY_SELECT);
    }
    EXPECT_EQ(rig.heard.Of("speech"),
              (Strings{"d_title_clearing", "d_title_square", "d_title_path", "d_title_clearing"}));
    EXPECT_EQ(rig.heard.Of("ui"), (Strings{"ui_sfx/ding_down"}));

    // The global map has its own walk, from the current scene.
    Press(Kiln::KEY_M);
    rig.heard.Clear();
    for (int press = 0; press < 4; ++press) {
        Press(Kiln::KEY_SELECT);
    }
    EXPECT_EQ(rig.heard.Of("speech"), (Strings{"d_title_clearing", "d_title_square", "d_title_clearing"}));
    EXPECT_EQ(rig.heard.Of("ui"), (Strings{"ui_sfx/ding_down"}));

    // Entering a map starts its walk again.
    Press(Kiln::KEY_M);
    rig.heard.Clear();
    Press(Kiln::KEY_SELECT);
    EXPECT_EQ(rig.heard.Of("speech"), (Strings{"d_title_clearing"}));
}

class JourneyTest : public MapScreensTest {
protected:
    JourneyTest() : MapScreensTest(true) {}
};

TEST_F(JourneyTest, ThePlayScreenShowsTheJourneyWithoutArrowsAndTheMapsStillMove) {
    StartNewGame();
    ASSERT_TRUE(rig.RunUntil([this] { return rig.playManager.IsWaitingForChoice(); }, 10));
    const auto& offered = rig.playManager.Offered();
    const auto walk = std::find(offered.begin(), offered.end(), Echowood::Logic::ID(u"i_walk"));
    ASSERT_NE(walk, offered.end());
    rig.playManager.ChooseInteraction(static_cast<int>(walk - offered.begin()));

    // From the clearing to the path, while the walk is told.
    ASSERT_TRUE(rig.RunUntil([this] { return Pane().Display().HasPath(); }));
    auto& play = static_cast<Echowood::UI::PlayScreen&>(*rig.ui.CurrentScreen());
    EXPECT_TRUE(play.GetContent().ShowsMap());
    EXPECT_EQ(Pane().Area(), play.GetContent().MapArea());
    EXPECT_FALSE(Pane().AreArrowsShown());
    EXPECT_FALSE(Pane().IsEnabled());
    // The view follows the traveller east as the walk is told. The rig leaves the play manager's
    // clock to the test: it runs here as the game runs it, after the interface and the sound.
    const double start = Pane().Display().OffsetX();
    double furthest = start;
    double progress = 0;
    ASSERT_TRUE(rig.RunUntil(
        [&] {
            if (!Pane().Display().HasPath()) {
                return true;
            }
            rig.playManager.Update(Kiln::kFixedOne / 60);
            furthest = std::max(furthest, Pane().Display().OffsetX());
            progress = std::max(progress, Pane().Display().PathProgress());
            return false;
        },
        10));
    EXPECT_GT(progress, 0.5);
    EXPECT_GT(furthest, start);
    EXPECT_FALSE(play.GetContent().ShowsMap());

    // The local map has its arrows and keys back, and the player is on the path now.
    ASSERT_TRUE(rig.Go(AppStateId::LocalMap));
    EXPECT_TRUE(Pane().AreArrowsShown());
    EXPECT_TRUE(Pane().IsEnabled());
    EXPECT_EQ(Pane().PlacesByDistance().front().location, Echowood::Logic::ID(u"l_path"));
}

} // namespace
