#include "logic/PlayManager.h"
#include "SoundRig.h"
#include "TestContent.h"
#include "logic/PlayViews.h"
#include "logic/ProfileView.h"
#include "story/StorySet.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <string>

namespace {

using Echowood::Logic::ID;
using Echowood::Logic::PlayManager;
using TestContent::Frames;

ID Id(const char* text) {
    return ID::FromUtf8(text);
}

// Levels of the fixture's sounds (sounds.txt) as heard on the speech channel, which halves them.
constexpr int16_t kIntro = 500;
constexpr int16_t kWalk = 550;
constexpr int16_t kListen = 600;
constexpr int16_t kPath = 650;
constexpr int16_t kOnward = 700;
constexpr int16_t kVillage = 750;
constexpr int16_t kMenuWalk = 1000;
constexpr int16_t kLoadDone = 2000;
constexpr int16_t kSaveDone = 2050;
constexpr int16_t kLoadFailed = 2100;
constexpr int16_t kSaveFailed = 2150;

// The play screen and its panes, recording what the play manager asks of them. The menu speaks
// its selected item as the game's does.
struct Views : Echowood::Logic::LogView,
               Echowood::Logic::TitleView,
               Echowood::Logic::MapView,
               Echowood::Logic::PlayScreenView,
               Echowood::Logic::EndGameView {
    void Clear() override { logText.clear(); }
    void AddText(const Kiln::WideString& text) override { logText.push_back(Kiln::WideToUtf8(text)); }
    void SetText(const Kiln::WideString& text) override { title = Kiln::WideToUtf8(text); }
    void SetMapPicture(const Kiln::NarrowString&) override {}
    void SetLocations(const std::vector<const Echowood::Logic::Location*>&) override {}
    void SetCurrentLocation(const Echowood::Logic::Location*) override {}
    void SetPath(const Echowood::Logic::Location& from, const Echowood::Logic::Location& to) override {
        journeys.push_back(from.id.ToUtf8() + ">" + to.id.ToUtf8());
    }
    void SetPathProgress(float value) override { progress = value; }
    void ResetPath() override {}
    void ShowStoryLayout() override { mapShown = false; }
    void ShowMapLayout() override { mapShown = true; }
    void ShowInteractionsPane() override {}
    void RequestResume() override {}
    void SetSpeakTitleOnEnter(bool speak) override { speakTitle = speak; }
    void SetPlacePicture(const Kiln::NarrowString& picture) override {
        if (pictures.empty() || pictures.back() != picture) {
            pictures.push_back(picture);
        }
    }
    void SetEnding(const Kiln::NarrowString& picture, bool tryAgain) override {
        ending = picture + (tryAgain ? "+" : "");
    }

    std::vector<std::string> logText;
    std::string title;
    std::vector<std::string> journeys;
    std::vector<std::string> pictures; // each change of the place's picture
    float progress = 0;
    bool mapShown = false;
    bool speakTitle = true;
    std::string ending;
};

struct Menu : Echowood::Logic::InteractionsView {
    explicit Menu(Echowood::Sound::SoundPlayer& soundPlayer) : player(soundPlayer) {}
    void Clear() override { items.clear(); }
    void AddItem(const Echowood::Logic::Interaction& interaction) override {
        items.push_back(interaction.id.ToUtf8());
    }
    void Show() override {
        shown = true;
        ++shows;
    }
    void Hide() override { shown = false; }
    void SpeakSelected() override {
        if (items.empty()) {
            return;
        }
        player.StopUiSpeech();
        int durationMs = 0;
        player.QueueDialog(menuDialogs.at(items[0]), durationMs);
        ++spoken;
    }
    void Refresh() override {}

    Echowood::Sound::SoundPlayer& player;
    std::map<std::string, ID> menuDialogs;
    std::vector<std::string> items;
    bool shown = false;
    int shows = 0;
    int spoken = 0;
};

struct Profile : Echowood::Logic::ProfileView {
    std::optional<Kiln::WideString> CurrentProfileName() const override {
        return Kiln::WideString(u"Walker");
    }
};

// The interface as the AG library reaches it: each screen asked for, with the frame of the mix at
// which it was asked.
struct StateRequests : Echowood::Logic::InterfaceRequests {
    bool ShowEndOfGame() override {
        requests.emplace_back(kEndOfGame, clock());
        return true;
    }
    static constexpr const char* kEndOfGame = "end of game";
    std::function<size_t()> clock;
    std::vector<std::pair<std::string, size_t>> requests;
};

constexpr const char* kEndOfGame = StateRequests::kEndOfGame;

class PlayManagerTest : public testing::Test {
protected:
    void SetUp() override {
        TestContent::MakeStory(KILN_TEST_DATA "/fixtures/story", content.Path());
        TestContent::MountContent(content.Path());

        ASSERT_TRUE(story.Load(rig.mixer));
        // Ambient and music loop under everything; silenced, the speech levels stand alone.
        player.SetVolume(Echowood::Sound::SoundKind::Ambient, 0);
        player.SetVolume(Echowood::Sound::SoundKind::Music, 0);
        for (const auto& [id, interaction] :
             graph.FindScene(Id("s1"))->FindPlotNode(Id("p1"))->interactions) {
            menu.menuDialogs[id.ToUtf8()] = interaction.menuDialog;
        }
        play.SetViews({.playScreen = &views,
                       .log = &views,
                       .title = &views,
                       .menu = &menu,
                       .map = &views,
                       .endGame = &views});
        appState.clock = [this] { return rig.Now(); };
        log.Clear();
    }
    void TearDown() override { TestContent::UnmountContent(); }

    // One frame as the game runs it: the play screen's tick, then the sound and the play
    // manager's clock.
    void Step() {
        play.Tick();
        const int32_t dt = rig.Render();
        player.Update(dt);
        play.Update(dt);
    }
    // Steps until `done` holds (true) or `seconds` have passed (false).
    bool RunUntil(const std::function<bool()>& done, double seconds = 5) {
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
            if (done()) {
                return true;
            }
            Step();
        }
        return done();
    }
    bool RunToMenu() {
        return RunUntil([this] { return play.IsWaitingForChoice() && player.IsSpeechQueueEmpty(); });
    }
    void Run(double seconds) {
        RunUntil([] { return false; }, seconds);
    }
    std::vector<std::string> Offered() const {
        std::vector<std::string> ids;
        for (const ID& id : play.Offered()) {
            ids.push_back(id.ToUtf8());
        }
        return ids;
    }
    std::filesystem::path SavePath(const char* name) const {
        return content.Path() / "home/Tarn_EN/user data/saves" / (std::string("Walker_") + name);
    }
    std::string SaveFile(const char* name) const {
        std::ifstream in(SavePath(name));
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    TestContent::TempFolder content;
    TestContent::LogRecorder log;
    TestContent::SoundRig rig;
    Profile profile;
    StateRequests appState;
    // A generator of its own, so that the weighted draws are the same on every run.
    Echowood::StorySet story{{profile, appState, [generator = std::minstd_rand(1)]() mutable {
                                  return static_cast<int>(generator());
                              }}};
    Echowood::Sound::SoundPlayer& player = story.soundPlayer;
    Echowood::Logic::Graph& graph = story.graph;
    Echowood::Logic::GameState& gameState = story.gameState;
    PlayManager& play = story.playManager;
    Views views;
    Menu menu{player};
};

TEST_F(PlayManagerTest, FirstNodeSpeaksAndOffersWhatItsConditionsAllow) {
    play.NewGame();
    EXPECT_FALSE(views.speakTitle);
    ASSERT_TRUE(RunToMenu());

    EXPECT_EQ(views.title, "The clearing");
    EXPECT_EQ(views.logText, std::vector<std::string>{"You wake in a clearing. Birds sing."});
    // i_locked's condition script answers false; the others are ordered by priority.
    EXPECT_EQ(Offered(), (std::vector<std::string>{"i_walk", "i_listen"}));
    EXPECT_EQ(menu.items, Offered());
    EXPECT_TRUE(menu.shown);
    // The node's dialog was heard whole, then the selected item.
    EXPECT_EQ(rig.Count(kIntro) + rig.Count(kIntro + 750), static_cast<size_t>(Frames(400)));
    EXPECT_GT(rig.Find(kMenuWalk), rig.Find(kIntro));
    // The scene's place on the global map is revealed; the clearing was visible anyway.
    EXPECT_EQ(gameState.Revealed(), (Echowood::Logic::LocationSet{{ID(), Id("g_forest")}}));
    EXPECT_TRUE(log.Lines().empty()) << log.Lines()[0];
}

TEST_F(PlayManagerTest, NodeWithoutDialogsOffersOneOfTheWeightedInteractions) {
    play.NewGame();
    ASSERT_TRUE(RunToMenu());
    play.ChooseInteraction(1); // i_listen, whose script hands over the lantern
    EXPECT_FALSE(menu.shown);
    ASSERT_TRUE(RunUntil([this] { return play.GetState() == PlayManager::State::NodeDone; }));
    EXPECT_TRUE(gameState.Equipment().HasItem(Id("g_tools"), Id("o_lantern")));
    const size_t listened = rig.Now();
    ASSERT_TRUE(RunToMenu());
    // Straight to the menu: nothing of the node was spoken, and its silence is no mistake.
    EXPECT_LT(rig.Now() - listened, static_cast<size_t>(Frames(400)));
    EXPECT_EQ(log.Count("Missing"), 0);

    std::map<std::string, int> drawn;
    for (int i = 0; i < 400; ++i) {
        play.ResumeAfterRequest();
        const std::vector<std::string> offered = Offered();
        ASSERT_EQ(offered.size(), 3u);
        EXPECT_EQ(offered.front(), "q_first");
        EXPECT_EQ(offered.back(), "q_last");
        ++drawn[offered[1]];
    }
    EXPECT_EQ(drawn.size(), 2u);
    EXPECT_GT(drawn["q_heavy"], 250); // three times as likely as q_light
    EXPECT_GT(drawn["q_light"], 50);
}

TEST_F(PlayManagerTest, JourneyThroughReferenceNodesToTheEnd) {
    play.NewGame();
    ASSERT_TRUE(RunToMenu());
    const int menusBefore = menu.shows;
    play.ChooseInteraction(0); // i_walk, to the path of the same scene
    Step();
    EXPECT_EQ(play.GetState(), PlayManager::State::InteractionDialog);
    // The destination is followed at once; the saves are written for the new plot node.
    EXPECT_EQ(gameState.Current().PlotNodeId(), Id("p2"));
    EXPECT_EQ(views.journeys, std::vector<std::string>{"l_clearing>l_path"});
    EXPECT_TRUE(views.mapShown);
    EXPECT_NE(SaveFile("try_again_save.xml").find("<plot_node>p2</plot_node>"), std::string::npos);
    EXPECT_NE(SaveFile("auto_save.xml").find("<interaction_node>n_path</interaction_node>"),
              std::string::npos);

    // n_path's only interaction has no menu dialog: it is taken without a menu, and leads into
    // the village scene.
    ASSERT_TRUE(RunUntil([this] { return gameState.Current().Scene() == Id("s2"); }));
    EXPECT_EQ(play.GetState(), PlayManager::State::InteractionDialog);
    EXPECT_EQ(menu.shows, menusBefore);
    EXPECT_EQ(views.journeys.back(), "g_forest>g_village");
    EXPECT_EQ(views.title, "The path"); // n_village is not entered yet
    EXPECT_NE(SaveFile("try_again_save.xml").find("<scene_node>s2</scene_node>"), std::string::npos);

    ASSERT_TRUE(RunUntil([this] { return play.IsGameEnded() && player.IsSpeechQueueEmpty(); }));
    EXPECT_EQ(views.ending, "end_village.png");
    EXPECT_EQ(views.title, "The square");
    // Entered only when d_onward had ended: the village is heard after all of it.
    const size_t onward = rig.Find(kOnward);
    EXPECT_EQ(rig.Count(kOnward), static_cast<size_t>(Frames(500)));
    const size_t village = rig.Find(kVillage, onward);
    EXPECT_GE(village, onward + Frames(500));
    // The ending's script ran before its dialog was queued, but the end-of-game screen is asked
    // for once, when the whole of the ending has been played (the mixer mixes a pass ahead).
    ASSERT_TRUE(RunUntil([this] { return !appState.requests.empty(); }));
    ASSERT_EQ(appState.requests.size(), 1u);
    EXPECT_EQ(appState.requests[0].first, kEndOfGame);
    EXPECT_GE(appState.requests[0].second + Kiln::Mixer::kGameBufferSize / 4, village + Frames(300));
    // The log was cleared when the new scene's node was entered.
    EXPECT_EQ(views.logText, std::vector<std::string>{"The village square. The end."});
    EXPECT_TRUE(play.IsGameEnded());
    EXPECT_FALSE(play.IsTryAgainOffered());

    // The story takes no step past its end: the village's choices are not offered.
    Run(0.5);
    EXPECT_FALSE(play.IsWaitingForChoice());
    EXPECT_EQ(menu.shows, menusBefore);
    EXPECT_EQ(appState.requests.size(), 1u);

    // The move into the village scene cleared the history: a repeat says what was heard since.
    const size_t pathHeard = rig.Count(kPath);
    play.Repeat();
    ASSERT_TRUE(RunUntil([this] { return player.IsSpeechQueueEmpty(); }));
    Run(0.2);
    EXPECT_EQ(rig.Count(kOnward), static_cast<size_t>(2 * Frames(500)));
    EXPECT_EQ(rig.Count(kPath), pathHeard);
}

// However the ending's dialog stops, the end-of-game screen follows it and not before: cut short
// by the player, or left for the in-game menu and heard to its end on return. An end from a
// script that belongs to no step of the story (an object used from the equipment) is shown at once.
TEST_F(PlayManagerTest, TheEndIsShownWhenTheEndingsDialogStops) {
    enum class Way { CutShort, InterruptedAndResumed, ScriptOutsideTheStory };
    const struct {
        const char* name;
        Way way;
    } kWays[] = {
        {"cut short", Way::CutShort},
        {"interrupted by the in-game menu", Way::InterruptedAndResumed},
        {"a script outside the story's steps", Way::ScriptOutsideTheStory},
    };
    for (const auto& way : kWays) {
        SCOPED_TRACE(way.name);
        appState.requests.clear();
        play.NewGame();
        if (way.way == Way::ScriptOutsideTheStory) {
            ASSERT_TRUE(RunToMenu());
            story.ag.RunScript("plot/res/the_end.lua");
            ASSERT_EQ(appState.requests.size(), 1u);
            EXPECT_TRUE(play.IsGameEnded());
            continue;
        }
        gameState.SetPosition(Id("s2"), Id("p3"), Id("n_village"));
        const size_t before = rig.Now();
        const size_t heardBefore = rig.Count(kVillage);
        // As soon as the ending is heard: the dialog is short, and the mixer plays a pass ahead.
        ASSERT_TRUE(RunUntil([&] { return rig.Count(kVillage) > heardBefore; }));
        EXPECT_TRUE(play.IsGameEnded());
        EXPECT_TRUE(appState.requests.empty());
        if (way.way == Way::CutShort) {
            player.StopUiSpeech();
            ASSERT_EQ(appState.requests.size(), 1u);
            EXPECT_LT(appState.requests[0].second, rig.Find(kVillage, before) + Frames(300));
            continue;
        }
        play.InterruptDialog();
        player.StopUiSpeech();
        Run(0.5);
        EXPECT_TRUE(appState.requests.empty());
        const size_t resumed = rig.Now();
        play.ResumeDialog();
        ASSERT_TRUE(RunUntil([this] { return !appState.requests.empty(); }));
        EXPECT_EQ(appState.requests[0].first, kEndOfGame);
        // The rest of the ending was heard after the break, and the end was asked for after it.
        const size_t rest = rig.Find(kVillage, resumed);
        EXPECT_LT(rest, rig.Now());
        EXPECT_GT(appState.requests[0].second, rest);
    }
}

// The play screen shows the picture of the place: the plot node's own, else its scene's, and
// none in a scene without one. A backslash in the story file names the same folder.
TEST_F(PlayManagerTest, EachPlaceShowsItsOwnPicture) {
    play.NewGame();
    ASSERT_TRUE(RunToMenu());
    EXPECT_EQ(views.pictures, std::vector<std::string>{"plot/res/pictures/forest.png"});
    play.ChooseInteraction(0); // i_walk: the path, then on to the village
    ASSERT_TRUE(RunUntil([this] { return play.IsGameEnded() && player.IsSpeechQueueEmpty(); }));
    EXPECT_EQ(views.pictures,
              (std::vector<std::string>{"plot/res/pictures/forest.png", "plot/res/pictures/path.png", ""}));
}

TEST_F(PlayManagerTest, ContinueAfterTheEndTriesAgainFromTheLastPlotNode) {
    EXPECT_FALSE(play.IsGameInProgress());
    play.ContinueGame(); // no game and no save: nothing happens
    EXPECT_FALSE(play.IsGameInProgress());

    play.NewGame();
    ASSERT_TRUE(RunToMenu());
    // While a game is in progress and not ended, continuing simply goes on with it.
    play.ContinueGame();
    EXPECT_EQ(play.GetState(), PlayManager::State::WaitingForChoice);
    play.ChooseInteraction(0);
    ASSERT_TRUE(RunUntil([this] { return play.IsGameEnded(); }));

    play.ContinueGame();
    EXPECT_FALSE(play.IsGameEnded());
    EXPECT_TRUE(play.IsGameInProgress());
    EXPECT_EQ(play.GetState(), PlayManager::State::EnterNode);
    EXPECT_EQ(gameState.Current().Scene(), Id("s2"));
    EXPECT_EQ(gameState.Current().InteractionNodeId(), Id("n_village"));
    ASSERT_TRUE(RunUntil([this] { return play.IsGameEnded(); }));
}

TEST_F(PlayManagerTest, RepeatDuringTheMenuReplaysThenSpeaksTheMenuAgain) {
    play.NewGame();
    ASSERT_TRUE(RunToMenu());
    const size_t before = rig.Now();
    const int spoken = menu.spoken;
    play.Repeat();
    EXPECT_EQ(play.GetState(), PlayManager::State::Repeating);
    EXPECT_FALSE(menu.shown);
    ASSERT_TRUE(RunToMenu());
    EXPECT_TRUE(menu.shown);
    EXPECT_EQ(menu.spoken, spoken + 1);
    const size_t intro = rig.Find(kIntro, before);
    EXPECT_LT(intro, rig.Now());
    // After the whole dialog again comes the selected item.
    EXPECT_GE(rig.Find(kMenuWalk, intro), intro + Frames(400));
    EXPECT_LT(rig.Find(kMenuWalk, intro), rig.Now());
}

// The in-game menu opened during a repeat ends the repeat without a word: the choices come back,
// and nothing is said under the way out to the menu.
TEST_F(PlayManagerTest, ARepeatLeftForTheMenuEndsSilently) {
    play.NewGame();
    ASSERT_TRUE(RunToMenu());
    const int spoken = menu.spoken;
    play.Repeat();
    ASSERT_TRUE(RunUntil([this] { return rig.Count(kIntro) > static_cast<size_t>(Frames(100)); }));
    play.InterruptDialog();
    EXPECT_EQ(play.GetState(), PlayManager::State::WaitingForChoice);
    EXPECT_TRUE(menu.shown);
    EXPECT_FALSE(player.StopUiSpeech());
    Run(0.5);
    EXPECT_EQ(menu.spoken, spoken);
    EXPECT_TRUE(player.IsSpeechQueueEmpty());
    play.ResumeDialog();
    EXPECT_EQ(play.GetState(), PlayManager::State::WaitingForChoice);
}

TEST_F(PlayManagerTest, InterruptedDialogResumesWhereItWasLeft) {
    play.NewGame();
    ASSERT_TRUE(RunUntil([this] { return rig.Count(kIntro) > static_cast<size_t>(Frames(100)); }));
    play.InterruptDialog();
    EXPECT_EQ(play.GetState(), PlayManager::State::NodeInterrupted);
    // Opening the in-game menu cuts the speech; the play manager does not act on that end.
    EXPECT_FALSE(player.StopUiSpeech());
    Run(0.5);
    EXPECT_EQ(play.GetState(), PlayManager::State::NodeInterrupted);
    play.ResumeDialog();
    EXPECT_EQ(play.GetState(), PlayManager::State::NodeDialog);
    ASSERT_TRUE(RunToMenu());
    // What was heard before and after the break adds up to the dialog, give or take the
    // fade-out of the cut and the mixer's pass.
    const double heard = static_cast<double>(rig.Count(kIntro) + rig.Count(kIntro + 750)) / 44100;
    EXPECT_NEAR(heard, 0.4, 0.1);

    play.ChooseInteraction(1);
    ASSERT_TRUE(RunUntil([this] { return rig.Count(kListen) > 0; }));
    play.InterruptDialog();
    EXPECT_EQ(play.GetState(), PlayManager::State::InteractionInterrupted);
    player.StopUiSpeech();
    play.ResumeDialog();
    EXPECT_EQ(play.GetState(), PlayManager::State::InteractionDialog);
    ASSERT_TRUE(RunToMenu());
}

TEST_F(PlayManagerTest, LoadGameNeedsASave) {
    play.NewGame();
    ASSERT_TRUE(RunToMenu());
    play.LoadGame();
    EXPECT_EQ(play.GetState(), PlayManager::State::WaitingForChoice);
    EXPECT_TRUE(player.IsSpeechQueueEmpty());

    play.SaveGame();
    EXPECT_FALSE(player.IsSpeechQueueEmpty());
    Run(0.5);
    EXPECT_EQ(rig.Count(kSaveDone), static_cast<size_t>(Frames(100)));
    EXPECT_NE(SaveFile("save.xml").find("<interaction_node>n_start</interaction_node>"), std::string::npos);

    play.ChooseInteraction(0);
    Run(0.1);
    play.LoadGame();
    EXPECT_EQ(play.GetState(), PlayManager::State::EnterNode);
    EXPECT_EQ(gameState.Current().PlotNodeId(), Id("p1"));
    ASSERT_TRUE(RunToMenu());
    EXPECT_EQ(rig.Count(kLoadDone), static_cast<size_t>(Frames(100)));
    EXPECT_EQ(Offered(), (std::vector<std::string>{"i_walk", "i_listen"}));
}

// A game loaded from the in-game menu stays in that menu, over the story's beds: they must be the
// loaded place's at once, not those of the place the player left.
TEST_F(PlayManagerTest, ALoadedGameStartsItsPlacesBedsAtOnce) {
    play.NewGame();
    ASSERT_TRUE(RunToMenu());
    ASSERT_TRUE(play.SaveGame());
    play.ChooseInteraction(0); // i_walk: the path, then on to the village in the other scene
    ASSERT_TRUE(RunUntil([this] { return player.Ambient() == Id("a_village"); }));
    ASSERT_EQ(player.PlayingMusic(), Id("m_village"));

    ASSERT_TRUE(play.LoadGame());
    EXPECT_EQ(player.Ambient(), Id("a_forest")) << "before the story is ticked again";
    EXPECT_EQ(player.PlayingMusic(), Id("m_forest"));
}

// A save that cannot be read changes nothing of the game in progress: the player hears that it
// failed and goes on where they were.
TEST_F(PlayManagerTest, ADamagedSaveIsRefusedAndTheGameGoesOn) {
    play.NewGame();
    ASSERT_TRUE(RunToMenu());
    ASSERT_TRUE(play.SaveGame());
    play.ChooseInteraction(1); // i_listen: the lantern, then the quiet node
    ASSERT_TRUE(RunToMenu());
    ASSERT_TRUE(gameState.Equipment().HasItem(Id("g_tools"), Id("o_lantern")));
    const std::vector<std::string> offered = Offered();

    // The save now names an interaction node the story does not have.
    std::string text = SaveFile("save.xml");
    text.replace(text.find("n_start"), 7, "n_gone");
    std::ofstream(SavePath("save.xml")) << text;
    log.Clear();
    EXPECT_FALSE(play.LoadGame());
    EXPECT_EQ(play.GetState(), PlayManager::State::WaitingForChoice);
    EXPECT_EQ(gameState.Current().InteractionNodeId(), Id("n_quiet"));
    EXPECT_TRUE(gameState.Equipment().HasItem(Id("g_tools"), Id("o_lantern")));
    EXPECT_EQ(Offered(), offered);
    EXPECT_EQ(log.Count("FILE ERROR Saved game user data/saves/Walker_save.xml cannot be loaded"), 1);
    EXPECT_TRUE(std::filesystem::exists(SavePath("save.xml.damaged")));
    EXPECT_FALSE(std::filesystem::exists(SavePath("save.xml")));
    Run(0.3);
    EXPECT_EQ(rig.Count(kLoadFailed), static_cast<size_t>(Frames(100)));
    EXPECT_EQ(rig.Count(kLoadDone), 0u);
    // With the damaged save set aside there is nothing to load, and nothing is said.
    EXPECT_FALSE(play.LoadGame());
    Run(0.3);
    EXPECT_EQ(rig.Count(kLoadFailed), static_cast<size_t>(Frames(100)));

    // Continuing after the end from a damaged try-again save leaves the game ended.
    play.ChooseInteraction(0);
    ASSERT_TRUE(RunToMenu());
    play.ChooseInteraction(0); // i_walk, on to the end
    ASSERT_TRUE(RunUntil([this] { return play.IsGameEnded(); }));
    std::ofstream(SavePath("try_again_save.xml")) << "<game_save><scene_node>s2</scene_node>";
    EXPECT_FALSE(play.ContinueGame());
    EXPECT_TRUE(play.IsGameEnded());
    EXPECT_TRUE(std::filesystem::exists(SavePath("try_again_save.xml.damaged")));
    ASSERT_TRUE(RunUntil([this] { return player.IsSpeechQueueEmpty(); }));
    Run(0.3);
    EXPECT_EQ(rig.Count(kLoadFailed), static_cast<size_t>(2 * Frames(100)));
}

TEST_F(PlayManagerTest, ASaveThatCannotBeWrittenIsSaidToHaveFailed) {
    play.NewGame();
    ASSERT_TRUE(RunToMenu());
    std::filesystem::create_directories(SavePath("save.xml"));
    log.Clear();
    EXPECT_FALSE(play.SaveGame());
    EXPECT_EQ(log.Count("FILE ERROR Saved game could not be written: user data/saves/Walker_save.xml: "
                        "renaming into place failed: Is a directory"),
              1);
    Run(0.3);
    EXPECT_EQ(rig.Count(kSaveFailed), static_cast<size_t>(Frames(100)));
    EXPECT_EQ(rig.Count(kSaveDone), 0u);
    EXPECT_EQ(story.savedGames.FailedWrites(), 1);
}

// Automatic steps that go round without a word or a choice are stopped, and said once, where
// they stand; the player can still reach the menus.
TEST_F(PlayManagerTest, ASilentCycleOfAutomaticStepsIsStopped) {
    play.NewGame();
    gameState.SetPosition(Id("s2"), Id("p4"), Id("n_round"));
    log.Clear();
    ASSERT_TRUE(RunUntil([this] { return play.IsWaitingForChoice(); }, 30));
    EXPECT_TRUE(Offered().empty());
    EXPECT_TRUE(menu.shown);
    ASSERT_EQ(log.Count("PLOT ERROR"), 1) << log.Lines().back();
    EXPECT_EQ(
        log.Count("PLOT ERROR Automatic steps go round without a word or a choice; stopped at interaction "
                  "node n_"),
        1);
    EXPECT_EQ(log.Count("of plot node p4 in scene s2"), 1);
    // Written once, not at every step.
    EXPECT_TRUE(std::filesystem::exists(SavePath("auto_save.xml")));
    EXPECT_EQ(story.savedGames.FailedWrites(), 0);
}

// Without a story the set still loads its sounds, so the interface can speak, and the play
// manager, with no views given, steps through the missing start without harm.
TEST(StorySetTest, WithoutAStoryTheSoundsStillLoad) {
    TestContent::TempFolder content;
    TestContent::MakeStory(KILN_TEST_DATA "/fixtures/story", content.Path());
    std::filesystem::remove(content.Path() / "data/plot/plot/version.xml");
    TestContent::MountContent(content.Path());
    TestContent::LogRecorder log;
    TestContent::SoundRig rig;
    Profile profile;
    StateRequests appState;
    Echowood::StorySet story{{profile, appState, [] { return 0; }}};

    EXPECT_FALSE(story.Load(rig.mixer));
    EXPECT_EQ(log.Count("PLOT ERROR Invalid Plot version"), 1);
    EXPECT_NE(story.soundManager.FindUiLabel(Id("Game_menu_screen/save_game_done")), nullptr);
    story.playManager.NewGame();
    story.playManager.Tick();
    story.playManager.Tick();
    EXPECT_EQ(story.playManager.GetState(), PlayManager::State::WaitingForChoice);
    EXPECT_TRUE(story.playManager.Offered().empty());
    TestContent::UnmountContent();
}

} // namespace
