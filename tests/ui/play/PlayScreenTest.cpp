#include "ui/play/PlayScreen.h"

#include "Dirs.h"
#include "TestScreens.h"
#include "UiRig.h"
#include "kiln/input/KeyCodes.h"
#include "kiln/registry/Registry.h"
#include "logic/PlayManager.h"
#include "ui/Profiles.h"
#include "ui/play/PlayScreenContent.h"
#include "ui/play/PlayScreenPaneTitle.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using Echowood::AppState;
using Echowood::AppStateId;
using Echowood::ScreenId;
using Echowood::UI::PlayScreen;
using Echowood::UI::PlayScreenContent;
using Echowood::UI::Profiles;

bool Contains(const std::vector<std::string>& heard, const std::string& what) {
    return std::find(heard.begin(), heard.end(), what) != heard.end();
}

// The play screen on the small story of the play manager's tests (see its README), with a test
// screen standing in for the in-game menu.
class PlayScreenTest : public testing::Test {
protected:
    PlayScreenTest()
        : rig({"Play_screen/title", "Help/PlayScreen", "Game_menu_screen/title", "Play_screen/where_holding",
               "Play_screen/where_nothing_held", "Volume_screen/menu/0", "Volume_screen/menu/7",
               "Volume_screen/menu/8", "Volume_screen/menu/9", "Volume_screen/menu/10"}) {
        TestContent::TempFolder story;
        TestContent::MakeStory(STORY_FIXTURE, story.Path());
        std::filesystem::copy(story.Path() / "data/plot", rig.content.Path() / "data/plot",
                              std::filesystem::copy_options::recursive |
                                  std::filesystem::copy_options::overwrite_existing);
        std::string sfx = "<ui_sfx_list>";
        for (const char* ding : {"ding_select", "ding_up", "ding_down", "ding_enter", "ding_back",
                                 "interaction_ding_select", "interaction_ding_up", "interaction_ding_down"}) {
            sfx += std::string("<sound><id>ui_sfx/") + ding + "</id><generic><file>" + ding +
                   ".wav</file></generic></sound>";
            TestContent::WriteWav(rig.content.Path() / "data/res/sfx" / (std::string(ding) + ".wav"),
                                  TestContent::Frames(30), 100);
        }
        rig.Write("res/res/xml/ui_sfx_list.xml", sfx + "</ui_sfx_list>");
        rig.Png("res/res/images/menu/interactions_menu_item_normal.png", 700, 40);
        rig.Png("res/res/images/arrows/arrow_up.png", 30, 20);
        rig.Png("res/res/images/arrows/arrow_down.png", 30, 20);
        // Taller than the choices' pane, and wider: it is cropped to the pane.
        rig.Png("res/res/images/backgrounds/interactions.png", 800, 1500);
        rig.Write("res/res/xml/interactions_menu_h.xml", "<interactions_menu><h>38</h></interactions_menu>");
        UiTest::ScreenSpec gameMenu;
        gameMenu.title = "Game_menu_screen/title";
        gameMenu.items = {{"Universal_screen/back", AppStateId::Play}};
        gameMenu.backTarget = AppStateId::Play;
        gameMenu.keepsMusic = true;
        rig.Start([gameMenu](Echowood::UI::UIManager& manager) {
            manager.AddScreen(ScreenId::GameMenu, std::make_unique<UiTest::TestScreen>(manager, gameMenu));
            manager.AddScreen(ScreenId::Play, std::make_unique<PlayScreen>(manager));
        });
        Echowood::Logic::PlayViews views;
        Screen().AddViews(views);
        rig.playManager.SetViews(views);
    }

    PlayScreen& Screen() { return static_cast<PlayScreen&>(*rig.ui.GetScreen(ScreenId::Play)); }
    PlayScreenContent& Content() { return Screen().GetContent(); }
    // From the main menu into a new game, until the first choices are offered.
    void StartNewGame() {
        ASSERT_TRUE(rig.EnterMainMenu());
        ASSERT_TRUE(rig.Go(AppStateId::NewGame));
        ASSERT_EQ(rig.ui.CurrentScreen(), &Screen());
    }
    bool WaitForChoice() {
        return rig.RunUntil(
            [this] { return rig.playManager.IsWaitingForChoice() && rig.player.IsSpeechQueueEmpty(); });
    }
    bool WaitForSpeech(const std::string& id) {
        return rig.RunUntil([this, id] {
            const auto* speech = rig.player.CurrentSpeech();
            return speech && speech->id.ToUtf8() == id;
        });
    }

    UiTest::UiRig rig;
};

TEST_F(PlayScreenTest, ANewGameIsHeardWithoutTheTitleAndShownInTheLogTitleAndChoices) {
    StartNewGame();
    ASSERT_TRUE(WaitForChoice());
    const auto speech = rig.heard.Of("speech");
    EXPECT_FALSE(Contains(speech, "Play_screen/title"));
    ASSERT_TRUE(Contains(speech, "d_intro"));
    // The first choice is spoken once the node's dialog is over.
    EXPECT_EQ(speech.back(), "d_menu_walk");
    EXPECT_EQ(Screen().GetTitle().Text(), u"The clearing");
    ASSERT_FALSE(Content().Log().Entries().empty());
    EXPECT_EQ(Content().Log().Entries().front(), u"You wake in a clearing. Birds sing.");
    EXPECT_EQ(Content().Menu().ItemCount(), 2);
    EXPECT_TRUE(Content().Menu().IsShown());
    EXPECT_EQ(Content().InteractionsPercent(), 38);
}

TEST_F(PlayScreenTest, ArrowsMoveThroughTheChoicesWithoutWrappingAndEnterPlaysTheChosenOne) {
    StartNewGame();
    ASSERT_TRUE(WaitForChoice());
    rig.heard.Clear();
    rig.Key(Kiln::KEY_UP); // at the first choice
    rig.Key(Kiln::KEY_DOWN);
    rig.Key(Kiln::KEY_DOWN); // at the last one
    rig.Settle();
    EXPECT_EQ(rig.heard.Of("ui"),
              (std::vector<std::string>{"ui_sfx/interaction_ding_up", "ui_sfx/interaction_ding_select",
                                        "ui_sfx/interaction_ding_down"}));
    EXPECT_EQ(rig.heard.Of("speech"), std::vector<std::string>{"d_menu_listen"});
    EXPECT_TRUE(Content().Interactions().UpArrowShown());
    EXPECT_FALSE(Content().Interactions().DownArrowShown());
    rig.Key(Kiln::KEY_SELECT);
    EXPECT_TRUE(WaitForSpeech("d_listen"));
}

TEST_F(PlayScreenTest, TouchesOnTheChoicesActLikeTheirKeysAndAreNotAlsoTaps) {
    StartNewGame();
    ASSERT_TRUE(WaitForChoice());
    const auto centre = [](const Kiln::Rect& r) { return std::pair{r.x + r.width / 2, r.y + r.height / 2}; };
    const auto touch = [this](std::pair<int, int> at) { // a finger's tap lasts some frames
        rig.ui.OnTouchDown(at.first, at.second);
        rig.Run(0.1);
        rig.ui.OnTouchUp(at.first, at.second);
        rig.Run(0.1);
    };
    auto& interactions = Content().Interactions();
    // Shown as soon as the choices appear, before any key.
    EXPECT_FALSE(interactions.UpArrowShown());
    ASSERT_TRUE(interactions.DownArrowShown());
    touch(centre(interactions.DownArrowArea()));
    EXPECT_EQ(Content().Menu().SelectedIndex(), 1);
    EXPECT_EQ(rig.heard.Of("speech").back(), "d_menu_listen");
    EXPECT_TRUE(rig.playManager.IsWaitingForChoice()) << "the arrow chose nothing";

    // A row: its choice is made, and its dialog is not cut short by the same touch read as a tap.
    touch(centre(Content().Menu().RowPane(0).Area()));
    const auto* speech = rig.player.CurrentSpeech();
    ASSERT_NE(speech, nullptr);
    EXPECT_EQ(speech->id.ToUtf8(), "d_walk");
}

TEST_F(PlayScreenTest, AKeyDuringADialogCutsItShortAndIsUsedUp) {
    StartNewGame();
    ASSERT_TRUE(WaitForSpeech("d_intro"));
    rig.Key(Kiln::KEY_DOWN);
    // The story moves on as if the dialog had been heard out; the key did not move the menu.
    ASSERT_TRUE(WaitForChoice());
    EXPECT_EQ(Content().Menu().SelectedIndex(), 0);
    EXPECT_EQ(rig.heard.Of("speech").back(), "d_menu_walk");

    // Paging keys never cut speech.
    rig.Key(Kiln::KEY_SELECT);
    ASSERT_TRUE(WaitForSpeech("d_walk"));
    rig.Key(Kiln::KEY_LEFT);
    EXPECT_FALSE(rig.player.IsSpeechQueueEmpty());
}

TEST_F(PlayScreenTest, TheGameMenuPausesTheStoryAndComingBackResumesTheDialog) {
    StartNewGame();
    ASSERT_TRUE(WaitForSpeech("d_intro"));
    rig.heard.Clear();
    rig.Key(Kiln::KEY_SPACE);
    EXPECT_TRUE(Screen().IsPaused());
    EXPECT_EQ(rig.appState.Current(), AppStateId::GameMenu);
    ASSERT_TRUE(rig.RunUntil([this] { return !rig.ui.IsFading(); }));
    EXPECT_EQ(rig.ui.CurrentScreenId(), ScreenId::GameMenu);
    rig.Run(1); // the story stands still behind the menu
    EXPECT_FALSE(rig.playManager.IsWaitingForChoice());

    rig.Key(Kiln::KEY_ESCAPE);
    ASSERT_TRUE(rig.RunUntil([this] { return rig.ui.CurrentScreen() == &Screen() && !rig.ui.IsFading(); }));
    EXPECT_FALSE(Screen().IsPaused());
    ASSERT_TRUE(WaitForSpeech("d_intro")); // the interrupted dialog goes on
    const auto speech = rig.heard.Of("speech");
    EXPECT_TRUE(Contains(speech, "Play_screen/title"));
    EXPECT_EQ(rig.heard.Of("ui").front(), "ui_sfx/ding_enter");
    ASSERT_TRUE(WaitForChoice());
}

// Escape in the story opens the game menu as Space does, while a dialog plays (cutting it off) and
// while a choice waits; Backspace, like any other key, still only cuts a line short.
TEST_F(PlayScreenTest, EscapeOpensTheGameMenuAsSpaceDoes) {
    StartNewGame();
    ASSERT_TRUE(WaitForSpeech("d_intro"));
    rig.Key(Kiln::KEY_BACK);
    EXPECT_EQ(rig.appState.Current(), AppStateId::Play);
    EXPECT_FALSE(Screen().IsPaused());
    EXPECT_TRUE(rig.player.IsSpeechQueueEmpty()) << "the line is cut short";
    for (const bool waiting : {false, true}) {
        SCOPED_TRACE(waiting ? "at a choice" : "during a dialog");
        if (waiting) {
            ASSERT_TRUE(WaitForChoice());
        } else {
            rig.Key(Kiln::KEY_R); // the node again, to be interrupted
            ASSERT_TRUE(WaitForSpeech("d_intro"));
        }
        rig.heard.Clear();
        rig.Key(Kiln::KEY_ESCAPE);
        EXPECT_EQ(rig.appState.Current(), AppStateId::GameMenu);
        EXPECT_TRUE(Screen().IsPaused());
        EXPECT_EQ(rig.heard.Of("ui"), std::vector<std::string>{"ui_sfx/ding_enter"});
        ASSERT_TRUE(rig.RunUntil([this] { return !rig.ui.IsFading(); }));
        rig.Key(Kiln::KEY_ESCAPE); // Back, from the game menu
        ASSERT_TRUE(
            rig.RunUntil([this] { return rig.ui.CurrentScreen() == &Screen() && !rig.ui.IsFading(); }));
    }
}

// The where-am-I key at a choice: the position's dialogs, then "you carry" and what is held, or
// "you carry nothing"; the next key cuts the words short and does what it does.
TEST_F(PlayScreenTest, TheWhereKeySaysThePositionThenWhatIsHeld) {
    using Echowood::Logic::ID;
    using Echowood::Logic::WhereAmI;
    const struct {
        const char* name;
        WhereAmI where;
        std::vector<std::string> heard;
    } cases[] = {
        {"holding",
         {{ID::FromUtf8("d_menu_walk"), ID::FromUtf8("d_menu_listen")}, {ID::FromUtf8("d_intro")}},
         {"d_menu_walk", "d_menu_listen", "Play_screen/where_holding", "d_intro"}},
        {"holding nothing",
         {{ID::FromUtf8("d_menu_listen")}, {}},
         {"d_menu_listen", "Play_screen/where_nothing_held"}},
    };
    StartNewGame();
    WhereAmI where;
    Screen().SetWhereSource([&where] { return where; });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        where = c.where;
        ASSERT_TRUE(WaitForChoice());
        rig.heard.Clear();
        rig.Key(Kiln::KEY_W);
        ASSERT_TRUE(WaitForChoice());
        EXPECT_EQ(rig.heard.Of("speech"), c.heard);
        EXPECT_EQ(rig.appState.Current(), AppStateId::Play);
    }
    // Cut short: Down moves to the second choice at once, and nothing more of the words is said.
    where = cases[0].where;
    rig.heard.Clear();
    rig.Key(Kiln::KEY_W);
    ASSERT_TRUE(WaitForSpeech("d_menu_walk"));
    rig.Key(Kiln::KEY_DOWN);
    ASSERT_TRUE(WaitForChoice());
    EXPECT_EQ(rig.heard.Of("speech"), (std::vector<std::string>{"d_menu_walk", "d_menu_listen"}));
    EXPECT_EQ(Content().Menu().SelectedIndex(), 1);
}

// Plus and minus set the master level during the story: the new level is said when nothing else
// is, a story line being spoken goes on (heard at the new level) rather than being cut, either
// end is refused with its ding, and the level is kept in the profile at once.
TEST_F(PlayScreenTest, PlusAndMinusSetTheMasterLevelAndSayIt) {
    const struct {
        const char* name;
        int startLevel;
        std::vector<int> keys;
        bool duringDialog;
        int level;
        std::vector<std::string> speech;
        std::vector<std::string> ui;
    } cases[] = {
        {"down at a choice", 10, {Kiln::KEY_VOLUME_DOWN}, false, 9, {"Volume_screen/menu/9"}, {}},
        {"up at a choice", 7, {Kiln::KEY_VOLUME_UP}, false, 8, {"Volume_screen/menu/8"}, {}},
        {"two steps: the second number takes the first's place",
         10,
         {Kiln::KEY_VOLUME_DOWN, Kiln::KEY_VOLUME_DOWN, Kiln::KEY_VOLUME_DOWN},
         false,
         7,
         {"Volume_screen/menu/7"},
         {}},
        {"to silence", 1, {Kiln::KEY_VOLUME_DOWN}, false, 0, {"Volume_screen/menu/0"}, {}},
        {"above the top", 10, {Kiln::KEY_VOLUME_UP}, false, 10, {}, {"ui_sfx/ding_up"}},
        {"below the bottom", 0, {Kiln::KEY_VOLUME_DOWN}, false, 0, {}, {"ui_sfx/ding_down"}},
        {"during a line", 10, {Kiln::KEY_VOLUME_DOWN}, true, 9, {}, {}},
    };
    StartNewGame();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.duringDialog) {
            ASSERT_TRUE(WaitForChoice());
            rig.Key(Kiln::KEY_R); // the node again, its line to be spoken over
            ASSERT_TRUE(WaitForSpeech("d_intro"));
        } else {
            ASSERT_TRUE(WaitForChoice());
        }
        rig.profiles.ActiveProfile()->master = c.startLevel;
        rig.profiles.ApplyVolumes();
        rig.heard.Clear();
        for (int key : c.keys) {
            rig.Key(key);
        }
        EXPECT_EQ(rig.player.MasterVolume(), c.level);
        EXPECT_EQ(rig.profiles.GetVolume(Profiles::Listening::Master), c.level);
        if (c.duringDialog) {
            const auto* speech = rig.player.CurrentSpeech();
            ASSERT_NE(speech, nullptr);
            EXPECT_EQ(speech->id.ToUtf8(), "d_intro") << "the line was cut";
        }
        rig.Settle();
        std::vector<std::string> spoken;
        for (const std::string& id : rig.heard.Of("speech")) {
            if (id.rfind("Volume_screen/", 0) == 0) {
                spoken.push_back(id);
            }
        }
        EXPECT_EQ(spoken, c.speech);
        EXPECT_EQ(rig.heard.Of("ui"), c.ui);
        EXPECT_EQ(rig.appState.Current(), AppStateId::Play);
    }
    // Kept in the file without leaving the story.
    UiTest::Machine machine;
    Kiln::Registry written(machine);
    ASSERT_TRUE(written.LoadFromFile(Echowood::USER_ROOT + Profiles::kFile, false, ""));
    int master = -1;
    written.GetInt("/profiles/1/settings/sound/master", master);
    EXPECT_EQ(master, 9);
}

// The story's choices take Home, End and the pages as the other menus do, and wrap round at their
// ends when the player's menus do; letters stay the story's keys.
TEST_F(PlayScreenTest, TheChoicesTakeTheQuickKeysAndWrapAsThePlayerSays) {
    StartNewGame();
    ASSERT_TRUE(WaitForChoice());
    const struct {
        int key;
        bool wrap;
        const char* heard; // the interaction sound, then the choice said, if any
        int selected;
    } steps[] = {
        {Kiln::KEY_END, false, "d_menu_listen", 1},
        {Kiln::KEY_END, false, "ui_sfx/interaction_ding_down", 1},
        {Kiln::KEY_HOME, false, "d_menu_walk", 0},
        {Kiln::KEY_PAGE_UP, false, "ui_sfx/interaction_ding_up", 0},
        {Kiln::KEY_PAGE_DOWN, false, "d_menu_listen", 1},
        {Kiln::KEY_DOWN, false, "ui_sfx/interaction_ding_down", 1},
        {Kiln::KEY_DOWN, true, "d_menu_walk", 0},
        {Kiln::KEY_UP, true, "d_menu_listen", 1},
        {Kiln::KEY_X, true, "", 1},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(std::string(Kiln::KeyCodeToName(step.key)) + (step.wrap ? " wrapping" : ""));
        rig.profiles.ActiveProfile()->menuEnds =
            step.wrap ? Echowood::UI::MenuEnds::Wrap : Echowood::UI::MenuEnds::Stop;
        rig.heard.Clear();
        rig.Key(step.key);
        rig.Settle();
        const std::string heard = step.heard;
        if (heard.empty()) {
            EXPECT_TRUE(rig.heard.entries.empty());
        } else if (heard.rfind("ui_sfx/", 0) == 0) {
            EXPECT_EQ(rig.heard.Of("ui"), std::vector<std::string>{heard});
            EXPECT_TRUE(rig.heard.Of("speech").empty());
        } else {
            EXPECT_EQ(rig.heard.Of("ui"), std::vector<std::string>{"ui_sfx/interaction_ding_select"});
            EXPECT_EQ(rig.heard.Of("speech"), std::vector<std::string>{heard});
        }
        EXPECT_EQ(Content().Menu().SelectedIndex(), step.selected);
    }
}

// Back to a choice that was waiting: the title, then the choice with the focus, heard out; no
// select ding cuts into the title.
TEST_F(PlayScreenTest, ComingBackToAWaitingChoiceSaysTheTitleThenTheFocusedChoice) {
    StartNewGame();
    ASSERT_TRUE(WaitForChoice());
    rig.Key(Kiln::KEY_DOWN);
    rig.Settle();
    rig.Key(Kiln::KEY_SPACE);
    ASSERT_TRUE(rig.RunUntil([this] { return !rig.ui.IsFading(); }));
    rig.heard.Clear();
    rig.Key(Kiln::KEY_ESCAPE);
    ASSERT_TRUE(rig.RunUntil([this] { return rig.ui.CurrentScreen() == &Screen() && !rig.ui.IsFading(); }));
    ASSERT_TRUE(WaitForChoice());
    EXPECT_EQ(rig.heard.Of("speech"), (std::vector<std::string>{"Play_screen/title", "d_menu_listen"}));
    EXPECT_EQ(rig.heard.Of("ui"), std::vector<std::string>{"ui_sfx/ding_back"});
    EXPECT_EQ(Content().Menu().SelectedIndex(), 1);
}

TEST_F(PlayScreenTest, RepeatReplaysTheNodeAndAScreenThatIsNotThereIsRefused) {
    StartNewGame();
    ASSERT_TRUE(WaitForChoice());
    rig.heard.Clear();
    rig.Key(Kiln::KEY_R);
    ASSERT_TRUE(WaitForSpeech("d_intro"));
    ASSERT_TRUE(WaitForChoice());

    // No map screen in this interface: the map key is refused and the story is not paused.
    rig.heard.Clear();
    rig.Key(Kiln::KEY_M);
    EXPECT_EQ(rig.heard.Of("ui"), std::vector<std::string>{"ui_sfx/ding_up"});
    EXPECT_FALSE(Screen().IsPaused());
    EXPECT_EQ(rig.appState.Current(), AppStateId::Play);
}

TEST_F(PlayScreenTest, TheStoryAndTheChoicesStandInFromTheEdgesOverAPictureAlignedToTheTop) {
    StartNewGame();
    ASSERT_TRUE(WaitForChoice());
    const Kiln::Rect content = Content().Area();
    const Kiln::Rect log = Content().Log().Area();
    const Kiln::Rect choices = Content().Interactions().Area();
    constexpr int kMargin = Echowood::UI::InteractionsMenu::kTextMargin;
    EXPECT_GT(kMargin, 4);
    EXPECT_EQ(log.x, content.x + kMargin);
    EXPECT_EQ(log.x + log.width, content.x + content.width - kMargin);
    ASSERT_GT(Content().Menu().ItemCount(), 0);
    const Kiln::Rect label = Content().Menu().RowLabel(0).Area();
    EXPECT_EQ(label.x, choices.x + kMargin);
    EXPECT_EQ(label.x + label.width, choices.x + choices.width - kMargin);
    // The picture keeps its top and is cut at the foot and evenly at the sides.
    const Echowood::UI::UiPicture& picture = Content().Interactions().Picture();
    ASSERT_LT(choices.height, picture.Height());
    EXPECT_EQ(picture.Source().y, 0);
    EXPECT_EQ(picture.Source().x, (picture.Width() - choices.width) / 2);
    EXPECT_EQ(picture.Source().height, choices.height);
}

TEST(InteractionsPercentTest, AMissingOddOrDamagedValueGivesForty) {
    TestContent::TempFolder content;
    TestContent::LogRecorder log;
    TestContent::MountContent(content.Path());
    struct Case {
        const char* file; // null: no file
        int percent;
        bool notXml; // reported once as not well-formed
    };
    const Case cases[] = {
        {nullptr, 40, false},
        {"<interactions_menu><h>38</h></interactions_menu>", 38, false},
        {"<interactions_menu><h>0</h></interactions_menu>", 0, false},
        {"<interactions_menu><h>101</h></interactions_menu>", 40, false},
        {"<interactions_menu><h>-1</h></interactions_menu>", 40, false},
        {"<interactions_menu/>", 40, false},
        {"<interactions_menu><h>38</h>", 40, true},
    };
    for (const auto& [file, percent, notXml] : cases) {
        SCOPED_TRACE(file ? file : "no file");
        const auto path = content.Path() / "data/res/res/xml/interactions_menu_h.xml";
        std::filesystem::remove(path);
        if (file) {
            TestContent::WriteText(path, file);
        }
        log.Clear();
        EXPECT_EQ(PlayScreenContent::ReadInteractionsPercent(), percent);
        EXPECT_EQ(
            log.Count(
                "XML ERROR Not well-formed: res/res/xml/interactions_menu_h.xml line 1: no element found"),
            notXml ? 1 : 0);
    }
    TestContent::UnmountContent();
}

} // namespace
