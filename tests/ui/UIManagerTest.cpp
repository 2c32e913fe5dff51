/*
 * Tests how the UI manager and the app state table work together through a UiRig. They cover state
 * requests, the fade veil that hides each screen change, keys and touches during and after fades,
 * Back and help handling, splash chains, layout, and the fallbacks used when interface XML files
 * are missing or damaged. Most tests build screens from ScreenSpecs with Screens(), start the rig,
 * and then step frames until the fade or screen they wait for arrives. Parameterized suites feed
 * tables of cases for fade files, damaged files and Back keys.
 */
#include "TestScreens.h"
#include "UiRig.h"
#include "ui/SplashScreen.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using namespace UiTest;
using Echowood::AppState;
using Echowood::AppStateId;
using Echowood::ScreenId;
using Strings = std::vector<std::string>;

// These labels go to every rig: the titles, items, help texts and save messages that the tests
// below expect to hear.
const std::vector<std::string> kLabels = {"Menu/title",
                                          "A",
                                          "B",
                                          "Help/Menu",
                                          "Options/title",
                                          "Help/Options",
                                          "Game_menu_screen/save_game_done",
                                          "Game_menu_screen/save_game_failed"};

// No back target is given, so Escape on the main menu changes nothing (see NoBackOnTheMainMenu).
ScreenSpec MainMenu() {
    return {"Menu/title", "Help/Menu", {{"A", AppStateId::Options}, {"B", AppStateId::QuitConfirmation}}};
}

// Options goes back to the main menu, and the Back cases depend on that.
ScreenSpec Options() {
    return {"Options/title",
            "Help/Options",
            {{"A", AppStateId::Volume}, {"B", AppStateId::MainMenu}},
            AppStateId::MainMenu};
}

// An empty time gives a splash without a time element. For example, {"0.1", ""} yields
// <ui_splash_screens><splash><time>0.1</time></splash><splash/></ui_splash_screens>.
std::string Splashes(const std::vector<std::string>& times) {
    std::string text = "<ui_splash_screens>";
    for (const std::string& time : times) {
        text += time.empty() ? "<splash/>" : "<splash><time>" + time + "</time></splash>";
    }
    return text + "</ui_splash_screens>";
}

class UIManagerTest : public testing::Test {
protected:
    // Only these two screens are passed in. The splash screens that later tests check come from
    // the splash file instead.
    void StartMenus() {
        rig.Start(Screens({{ScreenId::MainMenu, MainMenu()}, {ScreenId::Options, Options()}}));
    }

    UiRig rig{kLabels};
};

// The state table's rows are what every request is checked against: one row per state, no two
// states shown by one screen, and no predecessor that is not itself a state.
TEST(AppStateTableTest, OneRowPerStateOneStatePerScreenAndPredecessorsThatExist) {
    std::set<AppStateId> states;
    std::set<ScreenId> screens;
    // The first pass fails on any repeated state, any None state, or any screen shared by two
    // rows. It also checks that a row whose effect neither shows nor skips a screen names no
    // screen.
    for (const Echowood::AppStateRow& row : Echowood::kAppStates) {
        EXPECT_TRUE(states.insert(row.state).second) << row.name;
        EXPECT_NE(row.state, AppStateId::None) << row.name;
        if (row.screen != ScreenId::None) {
            EXPECT_TRUE(screens.insert(row.screen).second) << row.name;
        }
        // A command settles on another state, whose screen is shown.
        if (row.effect != Echowood::StateEffect::ShowScreen &&
            row.effect != Echowood::StateEffect::SkipWithoutScreen) {
            EXPECT_EQ(row.screen, ScreenId::None) << row.name;
        }
    }
    // This runs as a second pass, after every state is collected, so a predecessor may name a row
    // that comes later in the table.
    for (const Echowood::AppStateRow& row : Echowood::kAppStates) {
        for (const AppStateId from : row.predecessors) {
            EXPECT_TRUE(states.count(from)) << row.name;
        }
    }
}

TEST_F(UIManagerTest, ARequestForTheCurrentStateIsRefusedAndNothingFades) {
    StartMenus();
    ASSERT_TRUE(rig.EnterMainMenu());
    // The request is refused because no state lists itself as a predecessor, as the loop below
    // checks for every row. Previous keeps the splash that led here.
    EXPECT_FALSE(rig.appState.SetState(AppStateId::MainMenu));
    EXPECT_FALSE(rig.ui.IsFading());
    EXPECT_EQ(rig.appState.Previous(), AppStateId::FirstSplash);
    // No state lists itself among its predecessors.
    for (const Echowood::AppStateRow& row : Echowood::kAppStates) {
        EXPECT_FALSE(AppState::IsAllowed(row.state, row.state)) << row.name;
    }
}

TEST_F(UIManagerTest, CommandStatesSettleOnTheirScreens) {
    rig.Start(Screens({{ScreenId::MainMenu, MainMenu()},
                       {ScreenId::Play, {"A", "", {}}},
                       {ScreenId::GameMenu, {"B", "", {}}}}));
    ASSERT_TRUE(rig.EnterMainMenu());

    // NewGame names no screen of its own, so the state settles on Play and Play's screen is shown.
    ASSERT_TRUE(rig.Go(AppStateId::NewGame));
    EXPECT_EQ(rig.appState.Current(), AppStateId::Play);
    EXPECT_EQ(rig.ui.CurrentScreenId(), ScreenId::Play);
    ASSERT_TRUE(rig.Go(AppStateId::GameMenu));
    EXPECT_EQ(rig.ui.CurrentScreenId(), ScreenId::GameMenu);
    rig.Settle();
    rig.heard.Clear();

    // Saving and loading from the in-game menu stay there, without a fade.
    EXPECT_TRUE(rig.appState.SetState(AppStateId::SaveGame));
    // The screen does not change when SaveGame settles back on GameMenu, so no fade starts.
    EXPECT_EQ(rig.appState.Current(), AppStateId::GameMenu);
    EXPECT_FALSE(rig.ui.IsFading());
    EXPECT_TRUE(rig.appState.SetState(AppStateId::LoadGame));
    EXPECT_EQ(rig.appState.Current(), AppStateId::GameMenu);
    // Previous is GameMenu, not SaveGame or LoadGame: the command states are not recorded as
    // previous.
    EXPECT_EQ(rig.appState.Previous(), AppStateId::GameMenu);
    EXPECT_FALSE(rig.ui.IsFading());
    rig.Settle();
    // The rig has no story, so there is no place to save: the player hears that it failed.
    EXPECT_EQ(rig.heard.Of("speech"), (Strings{"Game_menu_screen/save_game_failed"}));
    // The count stays 1 because neither command entered the in-game menu again.
    EXPECT_EQ(Screen(rig.ui, ScreenId::GameMenu).entered, 1);

    ASSERT_TRUE(rig.Go(AppStateId::ContinueGame));
    EXPECT_EQ(rig.appState.Current(), AppStateId::Play);
    EXPECT_EQ(rig.ui.CurrentScreenId(), ScreenId::Play);
    // Quitting is open only from the quit confirmation, and shows no screen.
    EXPECT_FALSE(rig.appState.SetState(AppStateId::Quit));
}

TEST_F(UIManagerTest, AKeyDuringTheFadeIsDroppedButItsReleaseArrives) {
    StartMenus();
    ASSERT_TRUE(rig.EnterMainMenu());
    TestScreen& menu = Screen(rig.ui, ScreenId::MainMenu);
    // Cleared so that only keys sent during the fade are counted.
    menu.keysDown.clear();
    ASSERT_TRUE(rig.appState.SetState(AppStateId::Options));
    rig.Step();
    ASSERT_TRUE(rig.ui.IsFading());
    rig.ui.OnKeyDown(Kiln::KEY_DOWN);
    rig.ui.OnKeyUp(Kiln::KEY_DOWN);
    // Only the press is dropped. The release still reaches the main menu, which is current while
    // the veil darkens.
    EXPECT_TRUE(menu.keysDown.empty());
    EXPECT_EQ(menu.keysUp, (std::vector<int>{Kiln::KEY_DOWN}));

    ASSERT_TRUE(rig.RunUntil([&] { return !rig.ui.IsFading(); }));
    rig.ui.OnKeyDown(Kiln::KEY_DOWN);
    // Once the fade ends, the new screen takes keys normally.
    EXPECT_EQ(Screen(rig.ui, ScreenId::Options).keysDown, (std::vector<int>{Kiln::KEY_DOWN}));
}

TEST_F(UIManagerTest, TheNewScreenIsEnteredWhenTheVeilIsOpaqueAndSpeaksWhileItLifts) {
    StartMenus();
    ASSERT_TRUE(rig.EnterMainMenu());
    rig.Settle();
    rig.heard.Clear();
    ASSERT_TRUE(rig.appState.SetState(AppStateId::Options));
    // Fades of 0.05 s: three frames to darken (after the first update of the fade, whose time
    // does not count), then the change, then three frames to lift.
    std::vector<double> alphas;
    // Stepping stops on the frame that enters the options screen, so the last alpha recorded is
    // the alpha at the change.
    while (Screen(rig.ui, ScreenId::Options).entered == 0) {
        rig.Step();
        alphas.push_back(rig.ui.OverlayAlpha());
    }
    // Both the leaving of the old screen and the entry of the new one happen at full opacity.
    EXPECT_EQ(alphas.back(), 255);
    EXPECT_EQ(Screen(rig.ui, ScreenId::MainMenu).left, 1);
    // The first step shows no darkening, because the fade's first update adds no time.
    EXPECT_EQ(alphas.front(), 0);
    EXPECT_TRUE(rig.ui.IsFading());
    ASSERT_TRUE(rig.RunUntil([&] { return !rig.ui.IsFading(); }));
    EXPECT_EQ(rig.ui.OverlayAlpha(), 0);
    rig.Settle();
    // Speech starts only once the veil has lifted: first the title, then the first selectable
    // item.
    EXPECT_EQ(rig.heard.Of("speech"), (Strings{"Options/title", "A"}));
    // The options screen's music is the main menu's: it goes on without starting again.
    EXPECT_TRUE(rig.heard.Of("music").empty());
}

TEST_F(UIManagerTest, TheVeryFirstFadeLetsTwoUpdatesPassBeforeItDarkens) {
    StartMenus();
    // At the start of the game, two updates pass at alpha 0 before the veil darkens. An ordinary
    // fade has just one (see alphas.front() above).
    ASSERT_TRUE(rig.appState.SetState(AppStateId::FirstSplash));
    rig.Step();
    rig.Step();
    EXPECT_EQ(rig.ui.OverlayAlpha(), 0);
    rig.Step();
    EXPECT_GT(rig.ui.OverlayAlpha(), 0);
}

// One fade.xml variant: what the file holds, the fade times it should yield, and how many
// missing-float reports it should log.
struct FadeCase {
    const char* name;
    const char* file; // null: no fade.xml
    float fadeIn;
    float fadeOut;
    int reports; // "XML Float value missing" lines
};

class FadeFileTest : public UIManagerTest, public testing::WithParamInterface<FadeCase> {};

TEST_P(FadeFileTest, FadeTimesComeFromTheFileAndEveryFadeStillChangesTheScreen) {
    const FadeCase& c = GetParam();
    // This is the same file that Write targets, seen from the content root. Removing it gives the
    // Missing case.
    const std::filesystem::path fade = rig.content.Path() / "data/res/res/xml/fade.xml";
    if (c.file) {
        rig.Write("res/res/xml/fade.xml", c.file);
    } else {
        std::filesystem::remove(fade);
    }
    StartMenus();
    EXPECT_FLOAT_EQ(rig.ui.FadeInSeconds(), c.fadeIn);
    EXPECT_FLOAT_EQ(rig.ui.FadeOutSeconds(), c.fadeOut);
    EXPECT_EQ(rig.log.Count("XML Float value missing"), c.reports);
    ASSERT_TRUE(rig.appState.SetState(AppStateId::FirstSplash));
    // The Endless case clamps to a 10 s fade in and a 0 s fade out. Each fade must still finish
    // within the 30 passed as RunUntil's second argument.
    ASSERT_TRUE(rig.RunUntil([&] { return !rig.ui.IsFading(); }, 30));
    ASSERT_TRUE(rig.appState.SetState(AppStateId::MainMenu));
    ASSERT_TRUE(rig.RunUntil([&] { return !rig.ui.IsFading(); }, 30));
    EXPECT_EQ(rig.ui.CurrentScreen(), rig.ui.GetScreen(ScreenId::MainMenu));
    EXPECT_EQ(Screen(rig.ui, ScreenId::MainMenu).entered, 1);
}

// A missing or unparsable file keeps 0.2 s for both times. A file lacking one value takes 0 for
// that value and logs one report. Out-of-range values are clamped, so 100000 gives 10 and -3 gives
// 0.
const FadeCase kFades[] = {
    {"Missing", nullptr, 0.2f, 0.2f, 0},
    {"Broken", "<fade><fade_in>", 0.2f, 0.2f, 0},
    {"Given", "<fade><fade_in>0.1</fade_in><fade_out>0.3</fade_out></fade>", 0.1f, 0.3f, 0},
    {"NoFadeOut", "<fade><fade_in>0.1</fade_in></fade>", 0.1f, 0.0f, 1},
    {"NoFadeIn", "<fade><fade_out>0.1</fade_out></fade>", 0.0f, 0.1f, 1},
    {"Endless", "<fade><fade_in>100000</fade_in><fade_out>-3</fade_out></fade>", 10.0f, 0.0f, 0},
};

INSTANTIATE_TEST_SUITE_P(Cases, FadeFileTest, testing::ValuesIn(kFades),
                         [](const testing::TestParamInfo<FadeCase>& param) { return param.param.name; });

// A damaged interface file read when the interface starts: the one line that says so, and what
// the interface then uses instead.
struct DamagedFileCase {
    const char* name;
    const char* file; // below the content's data/ folder
    const char* text;
    const char* reported;
    // Run after start, to check what the interface fell back to.
    void (*checkFallback)(UiRig& rig);
};

class DamagedFileTest : public UIManagerTest, public testing::WithParamInterface<DamagedFileCase> {};

TEST_P(DamagedFileTest, IsReportedOnceAndTheInterfaceUsesItsFallback) {
    const DamagedFileCase& c = GetParam();
    rig.Write(c.file, c.text);
    StartMenus();
    Strings xmlLines;
    // Only lines mentioning XML are collected, with trailing newlines stripped, so exactly one
    // such line may appear.
    for (const std::string& line : rig.log.Lines()) {
        if (line.find("XML") != std::string::npos) {
            xmlLines.push_back(line.substr(0, line.find_last_not_of('\n') + 1));
        }
    }
    EXPECT_EQ(xmlLines, Strings{std::string("[ECHOWOOD ERROR] XML ERROR Not well-formed: ") + c.reported});
    c.checkFallback(rig);
    // The game still starts: through the splashes there are, if any, to the main menu.
    ASSERT_TRUE(rig.Go(AppStateId::FirstSplash));
    if (rig.appState.Current() != AppStateId::MainMenu) {
        ASSERT_TRUE(rig.Go(AppStateId::MainMenu));
    }
    EXPECT_EQ(rig.ui.CurrentScreen(), rig.ui.GetScreen(ScreenId::MainMenu));
}

const DamagedFileCase kDamagedFiles[] = {
    {"Fade", "res/res/xml/fade.xml", "<fade><fade_in>0.1</fade_in>",
     "res/res/xml/fade.xml line 1: no element found",
     [](UiRig& rig) {
         EXPECT_FLOAT_EQ(rig.ui.FadeInSeconds(), 0.2f);
         EXPECT_FLOAT_EQ(rig.ui.FadeOutSeconds(), 0.2f);
     }},
    {"Splashes", "res/res/xml/ui_splash_screens.xml",
     "<ui_splash_screens>\n<splash><time>1</time></splsh>\n</ui_splash_screens>",
     "res/res/xml/ui_splash_screens.xml line 2: mismatched tag",
     [](UiRig& rig) { EXPECT_FALSE(rig.ui.HasScreen(ScreenId::FirstSplash)); }},
    {"Colours", "res/res/xml/colors.xml", "\x01<colors/>",
     "res/res/xml/colors.xml line 1: not well-formed (invalid token)",
     [](UiRig& rig) {
         for (int role = 0; role < Echowood::UI::UiFonts::COLOUR_ROLE_COUNT; ++role) {
             const Kiln::Color& colour =
                 rig.ui.GetFonts().Colour(static_cast<Echowood::UI::UiFonts::ColourRole>(role));
             EXPECT_EQ(std::tie(colour.r, colour.g, colour.b, colour.a), std::make_tuple(0, 0, 0, 255))
                 << role;
         }
     }},
    {"TextFormat", "res/res/xml/text_format.xml",
     "<text_format><left_indent>18</left_indent><bottom_margin>8</bottom_margin>"
     "<color_list><color><name>amber</name><r>255</r><g>196</g><b>96</b></color></color_list>",
     "res/res/xml/text_format.xml line 1: no element found",
     [](UiRig& rig) {
         const Echowood::TextFormat::TextFormatFile& format = rig.ui.GetTextFormatFile();
         EXPECT_EQ(std::tie(format.leftIndent, format.bottomMargin), std::make_tuple(0, 0));
         EXPECT_TRUE(format.colours.empty());
     }},
};

INSTANTIATE_TEST_SUITE_P(Cases, DamagedFileTest, testing::ValuesIn(kDamagedFiles),
                         [](const testing::TestParamInfo<DamagedFileCase>& param) {
                             return param.param.name;
                         });

TEST_F(UIManagerTest, ARequestWhileTheVeilLiftsDarkensItAgainBeforeTheChange) {
    // Fades of 0.2 s leave room to send a request while the veil is still lifting.
    rig.Write("res/res/xml/fade.xml", "<fade><fade_in>0.2</fade_in><fade_out>0.2</fade_out></fade>");
    StartMenus();
    ASSERT_TRUE(rig.EnterMainMenu());
    ASSERT_TRUE(rig.appState.SetState(AppStateId::Options));
    ASSERT_TRUE(rig.RunUntil([&] { return Screen(rig.ui, ScreenId::Options).entered == 1; }));
    // This runs halfway through the lift. The alpha must have dropped below 200 for the test to
    // show anything.
    rig.Run(0.1);
    const double lifted = rig.ui.OverlayAlpha();
    ASSERT_LT(lifted, 200);
    // This request arrives while the veil is lifting. The veil reverses from its current alpha
    // instead of restarting from 0.
    ASSERT_TRUE(rig.appState.SetState(AppStateId::MainMenu));
    double last = lifted;
    while (rig.ui.CurrentScreen() == rig.ui.GetScreen(ScreenId::Options)) {
        rig.Step();
        // The veil darkens from where it was, and the screen changes only once it is opaque.
        EXPECT_GT(rig.ui.OverlayAlpha(), last);
        last = rig.ui.OverlayAlpha();
    }
    EXPECT_EQ(last, 255);
    ASSERT_TRUE(rig.RunUntil([&] { return !rig.ui.IsFading(); }));
    // The main menu has been entered twice: once by EnterMainMenu, and once by this return.
    EXPECT_EQ(Screen(rig.ui, ScreenId::MainMenu).entered, 2);
}

TEST_F(UIManagerTest, TheHelpKeyCutsOffTheSpeechAndSpeaksTheHelp) {
    StartMenus();
    ASSERT_TRUE(rig.EnterMainMenu());
    // Waits until the title is being spoken, then H cuts it off and speaks the help. The splash
    // title heard earlier stays in the record.
    ASSERT_TRUE(rig.RunUntil([&] { return rig.heard.Of("speech").back() == "Menu/title"; }));
    rig.Key(Kiln::KEY_H);
    rig.Settle();
    EXPECT_EQ(rig.heard.Of("speech"), (Strings{"Splash_screen/title", "Menu/title", "Help/Menu"}));
}

struct BackCase {
    const char* name;
    int key;
    bool mainMenu;    // on the main menu, which has no Back; otherwise on the options
    int rightKey;     // the profile's Back binding
    AppStateId state; // afterwards
    Strings heard;
};

class BackHelpTest : public UIManagerTest, public testing::WithParamInterface<BackCase> {};

TEST_P(BackHelpTest, BackAndHelpComeFirst) {
    const BackCase& c = GetParam();
    StartMenus();
    ASSERT_TRUE(rig.EnterMainMenu());
    if (!c.mainMenu) {
        ASSERT_TRUE(rig.Go(AppStateId::Options));
    }
    // Back is rebound on the active profile before the key is sent, so the Rebound case can make Q
    // act as Back.
    rig.profiles.ActiveProfile()->rightKey = c.rightKey;
    rig.Settle();
    rig.heard.Clear();
    rig.Key(c.key);
    // The result is ignored because cases that start no fade end at once.
    rig.RunUntil([&] { return !rig.ui.IsFading(); });
    rig.Settle();
    EXPECT_EQ(rig.appState.Current(), c.state);
    // What follows (the main menu's item) is not the point.
    const size_t count = std::min(rig.heard.entries.size(), c.heard.size());
    // Only as many entries as expected are compared. When the expected list is empty, nothing at
    // all may be heard.
    EXPECT_EQ(Strings(rig.heard.entries.begin(), rig.heard.entries.begin() + static_cast<long>(count)),
              c.heard);
    if (c.heard.empty()) {
        EXPECT_TRUE(rig.heard.entries.empty());
    }
}

// Escape, the bound Back key and the right soft key all go back, giving the back sound and then
// the main menu's title. H and F1 speak the options help and stay where they are.
const BackCase kBackCases[] = {
    {"Escape",
     Kiln::KEY_ESCAPE,
     false,
     Kiln::KEY_BACK,
     AppStateId::MainMenu,
     {"ui ui_sfx/ding_back", "speech Menu/title"}},
    {"BoundBack",
     Kiln::KEY_BACK,
     false,
     Kiln::KEY_BACK,
     AppStateId::MainMenu,
     {"ui ui_sfx/ding_back", "speech Menu/title"}},
    {"RightSoft",
     Kiln::KEY_RSOFT,
     false,
     Kiln::KEY_BACK,
     AppStateId::MainMenu,
     {"ui ui_sfx/ding_back", "speech Menu/title"}},
    {"Rebound",
     Kiln::KEY_Q,
     false,
     Kiln::KEY_Q,
     AppStateId::MainMenu,
     {"ui ui_sfx/ding_back", "speech Menu/title"}},
    {"Help", Kiln::KEY_H, false, Kiln::KEY_BACK, AppStateId::Options, {"speech Help/Options"}},
    {"F1", Kiln::KEY_F1, false, Kiln::KEY_BACK, AppStateId::Options, {"speech Help/Options"}},
    // Not Back: it reaches the menu, where no item starts with Q.
    {"NotBack", Kiln::KEY_Q, false, Kiln::KEY_BACK, AppStateId::Options, {"ui ui_sfx/ding_none"}},
    {"NoBackOnTheMainMenu", Kiln::KEY_ESCAPE, true, Kiln::KEY_BACK, AppStateId::MainMenu, {}},
};

INSTANTIATE_TEST_SUITE_P(Cases, BackHelpTest, testing::ValuesIn(kBackCases),
                         [](const testing::TestParamInfo<BackCase>& param) { return param.param.name; });

TEST_F(UIManagerTest, SplashChainsLeadToTheMainMenuAndTheLastSpeaksTheTitle) {
    // The second splash has no time and keeps the first one's.
    rig.Write("res/res/xml/ui_splash_screens.xml", Splashes({"0.1", "", "0.2"}));
    StartMenus();
    // The second splash's missing time logs one missing-float report and takes the previous time,
    // giving 0.1, 0.1, 0.2.
    EXPECT_EQ(rig.ui.SplashTimes(), (std::vector<float>{0.1f, 0.1f, 0.2f}));
    EXPECT_EQ(rig.log.Count("XML Float value missing"), 1);
    ASSERT_TRUE(rig.appState.SetState(AppStateId::FirstSplash));
    std::vector<ScreenId> screens;
    ASSERT_TRUE(rig.RunUntil([&] {
        // Records each distinct screen once, in the order shown.
        if (rig.ui.CurrentScreen() && (screens.empty() || screens.back() != rig.ui.CurrentScreenId())) {
            screens.push_back(rig.ui.CurrentScreenId());
        }
        return rig.ui.CurrentScreen() == rig.ui.GetScreen(ScreenId::MainMenu) && !rig.ui.IsFading();
    }));
    EXPECT_EQ(screens, (std::vector<ScreenId>{ScreenId::FirstSplash, ScreenId::SecondSplash,
                                              ScreenId::ThirdSplash, ScreenId::MainMenu}));
    rig.Settle();
    // Only the last splash speaks the title, before the main menu's title and first item. The main
    // theme starts once for the whole chain.
    EXPECT_EQ(rig.heard.Of("speech"), (Strings{"Splash_screen/title", "Menu/title", "A"}));
    EXPECT_EQ(rig.heard.Of("music"), (Strings{"ui_music/main_theme"}));
}

TEST_F(UIManagerTest, SplashListsOfOneAndOfFive) {
    struct Case {
        std::vector<std::string> times;
        std::vector<AppStateId> nextStates; // of the first splash screen, the second, ...
    };
    // With five entries, the fourth splash already leads to the main menu.
    const Case cases[] = {{{"1"}, {AppStateId::MainMenu}},
                          {{"1", "1", "1", "1", "1"},
                           {AppStateId::SecondSplash, AppStateId::ThirdSplash, AppStateId::FourthSplash,
                            AppStateId::MainMenu}}};
    const ScreenId splashScreens[] = {ScreenId::FirstSplash, ScreenId::SecondSplash, ScreenId::ThirdSplash,
                                      ScreenId::FourthSplash};
    for (const Case& c : cases) {
        UiRig splashRig(kLabels);
        splashRig.Write("res/res/xml/ui_splash_screens.xml", Splashes(c.times));
        splashRig.Start(Screens({{ScreenId::MainMenu, MainMenu()}}));
        for (size_t k = 0; k < std::size(splashScreens); ++k) {
            const ScreenId screen = splashScreens[k];
            // A screen exists exactly for the splashes that have a next state. Only the last one
            // speaks the title, and each uses its own numbered picture.
            ASSERT_EQ(splashRig.ui.HasScreen(screen), k < c.nextStates.size()) << k;
            if (k < c.nextStates.size()) {
                const auto& splash =
                    static_cast<Echowood::UI::SplashScreen&>(*splashRig.ui.GetScreen(screen));
                EXPECT_EQ(splash.NextState(), c.nextStates[k]);
                EXPECT_EQ(splash.SpeaksTitle(), k + 1 == c.nextStates.size());
                EXPECT_TRUE(splash.Background().File().ends_with("splash_" + std::to_string(k + 1) + ".png"));
            }
        }
    }
}

TEST_F(UIManagerTest, AnyKeyOnASplashGoesToTheMainMenuAndTheSplashesGoSoonAfter) {
    rig.Write("res/res/xml/ui_splash_screens.xml", Splashes({"30", "30"}));
    StartMenus();
    ASSERT_TRUE(rig.Go(AppStateId::FirstSplash));
    // Any key moves the state to MainMenu at once, before the fade has shown the menu.
    rig.Key(Kiln::KEY_Z);
    EXPECT_EQ(rig.appState.Current(), AppStateId::MainMenu);
    ASSERT_TRUE(rig.RunUntil([&] { return rig.ui.CurrentScreen() == rig.ui.GetScreen(ScreenId::MainMenu); }));
    rig.ui.ArmSplashCleanup(); // as the main menu does on entering
    // Cleanup takes effect on the second step after arming. It removes every splash but leaves the
    // menus.
    rig.Step();
    EXPECT_TRUE(rig.ui.HasScreen(ScreenId::FirstSplash));
    rig.Step();
    EXPECT_FALSE(rig.ui.HasScreen(ScreenId::FirstSplash));
    EXPECT_FALSE(rig.ui.HasScreen(ScreenId::SecondSplash));
    EXPECT_TRUE(rig.ui.HasScreen(ScreenId::MainMenu));
}

TEST_F(UIManagerTest, WithoutSplashesTheStartGoesStraightToTheMainMenu) {
    rig.Write("res/res/xml/ui_splash_screens.xml", Splashes({}));
    StartMenus();
    EXPECT_FALSE(rig.ui.HasScreen(ScreenId::FirstSplash));
    ASSERT_TRUE(rig.Go(AppStateId::FirstSplash));
    EXPECT_EQ(rig.appState.Current(), AppStateId::MainMenu);
    EXPECT_EQ(rig.appState.Previous(), AppStateId::FirstSplash);
    EXPECT_EQ(rig.ui.CurrentScreen(), rig.ui.GetScreen(ScreenId::MainMenu));
}

TEST_F(UIManagerTest, TheAreaIsCentredInTheWindowAndTheScreensLaidOutInIt) {
    struct Case {
        int width, height;
        Kiln::Rect area;
    };
    // The area is at most 768 by 1024 and is centred. For 1280 x 800, x = (1280 - 768) / 2 = 256
    // at full height. For 2000 x 1500, x = 616 and y = (1500 - 1024) / 2 = 238. Windows smaller
    // than the cap use the whole window.
    const Case cases[] = {{1280, 800, {256, 0, 768, 800}},
                          {768, 1024, {0, 0, 768, 1024}},
                          {2000, 1500, {616, 238, 768, 1024}},
                          {500, 600, {0, 0, 500, 600}}};
    // A size given before the screens exist is kept for them.
    rig.ui.Resize(1280, 800);
    StartMenus();
    // The size given before start already applies to the screens made at start.
    EXPECT_EQ(rig.ui.UiArea(), (Kiln::Rect{256, 0, 768, 800}));
    for (const Case& c : cases) {
        rig.ui.Resize(c.width, c.height);
        EXPECT_EQ(rig.ui.UiArea(), c.area) << c.width << "x" << c.height;
        const Echowood::UI::UniversalScreen& screen = *rig.ui.GetScreen(ScreenId::Options);
        EXPECT_EQ(screen.Area(), c.area);
        // Logo 60, title 50 and hotkeys 70 high.
        EXPECT_EQ(screen.ContentArea(),
                  (Kiln::Rect{c.area.x, c.area.y + 110, c.area.width, c.area.height - 180}));
        EXPECT_EQ(screen.Hotkeys()->Area(),
                  (Kiln::Rect{c.area.x, c.area.y + c.area.height - 70, c.area.width, 70}));
        EXPECT_EQ(screen.Title()->Area(), (Kiln::Rect{c.area.x, c.area.y + 60, c.area.width, 50}));
    }
}

TEST_F(UIManagerTest, TouchesOnTheBarsAreKeysAndDoNotReachTheGestures) {
    StartMenus();
    ASSERT_TRUE(rig.EnterMainMenu());
    ASSERT_TRUE(rig.Go(AppStateId::Options));
    TestScreen& options = Screen(rig.ui, ScreenId::Options);
    const auto touch = [&](int x, int y) {
        options.keysDown.clear();
        rig.ui.OnTouchDown(x, y);
        rig.ui.OnTouchUp(x, y);
        return options.keysDown;
    };
    // The logo bar acts as the help key. The hotkeys bar splits into left and right soft keys, and
    // the right one acts as Back.
    EXPECT_EQ(touch(100, 30), (std::vector<int>{Kiln::KEY_H}));       // logo: help
    EXPECT_EQ(touch(100, 1000), (std::vector<int>{Kiln::KEY_LSOFT})); // hotkeys, left half
    EXPECT_EQ(touch(700, 1000), (std::vector<int>{Kiln::KEY_RSOFT})); // right half: Back
    // The state moves at once, but the screen changes only after the fade.
    EXPECT_EQ(rig.appState.Current(), AppStateId::MainMenu);
    ASSERT_TRUE(rig.RunUntil([&] { return !rig.ui.IsFading(); }));
    // The title bar takes nothing itself: the touch is a tap, which chooses.
    rig.ui.OnTouchDown(100, 80);
    rig.ui.OnTouchUp(100, 80);
    // The tap reaches the main menu as a select key, choosing its first item, which leads to
    // Options.
    EXPECT_EQ(Screen(rig.ui, ScreenId::MainMenu).keysDown, (std::vector<int>{Kiln::KEY_SELECT}));
    EXPECT_EQ(rig.appState.Current(), AppStateId::Options);
}

} // namespace
