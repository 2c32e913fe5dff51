#pragma once

#include "logic/AG.h"

#include <initializer_list>

namespace Echowood::Logic {
class PlayManager;
}

namespace Echowood {

namespace UI {
class UIManager;
}

// The application's states. The numbers are those the sound trace prints ("state 9") and the
// end-to-end tests read; a new state takes a number no row uses yet.
enum class AppStateId : int {
    NewGame = 0,
    LoadGame = 1,
    ContinueGame = 2,
    SaveGame = 3,
    StartUp = 4,
    FirstSplash = 5,
    SecondSplash = 6,
    ThirdSplash = 7,
    FourthSplash = 8,
    MainMenu = 9,
    Quit = 10,
    Play = 11,
    GlobalMap = 13,
    LocalMap = 14,
    Equipment = 15,
    Item = 16,
    Profiles = 18,
    Options = 20,
    Volume = 21,
    Instructions = 24,
    EndGame = 27,
    Credits = 28,
    NewGameConfirmation = 29,
    GameMenu = 30,
    QuitConfirmation = 31,
    None = 33, // before the first state change, and a menu item or Back that moves nowhere
};

// The screens, by the number the sound trace prints ("screen 25").
enum class ScreenId : int {
    None = 0,
    MainMenu = 1,
    FirstSplash = 2,
    SecondSplash = 3,
    ThirdSplash = 4,
    FourthSplash = 5,
    Profiles = 7,
    Options = 10,
    Volume = 11,
    Play = 13,
    Equipment = 14,
    Item = 15,
    GlobalMap = 16,
    LocalMap = 17,
    Instructions = 21,
    EndGame = 25,
    Credits = 26,
    NewGameConfirmation = 27,
    GameMenu = 28,
    QuitConfirmation = 29,
};

// What entering a state does besides showing its screen.
enum class StateEffect {
    ShowScreen,        // the state's screen is faded in
    NewGame,           // the play manager starts a new game; then play
    LoadGame,          // the saved game is loaded; then play, or back where it was asked for
    ContinueGame,      // the game in progress goes on; then play
    SaveGame,          // the game is saved; then back where it was asked for
    Quit,              // the application ends
    SkipWithoutScreen, // without its screen (no splash picture) the main menu follows at once
};

struct AppStateRow {
    AppStateId state;
    const char* name; // in log lines
    ScreenId screen;  // ScreenId::None for the command states
    StateEffect effect;
    std::initializer_list<AppStateId> predecessors; // the states it may be entered from
};

// Every state the application can be asked for, one row each. A request is accepted only from
// the row's predecessors; no state lists itself, so a request for the current state fades
// nothing.
inline constexpr AppStateRow kAppStates[] = {
    {AppStateId::NewGame,
     "new game",
     ScreenId::None,
     StateEffect::NewGame,
     {AppStateId::MainMenu, AppStateId::NewGameConfirmation}},
    {AppStateId::LoadGame,
     "load game",
     ScreenId::None,
     StateEffect::LoadGame,
     {AppStateId::MainMenu, AppStateId::GameMenu}},
    {AppStateId::ContinueGame,
     "continue game",
     ScreenId::None,
     StateEffect::ContinueGame,
     {AppStateId::MainMenu, AppStateId::GlobalMap, AppStateId::LocalMap, AppStateId::Equipment,
      AppStateId::Item, AppStateId::GameMenu}},
    {AppStateId::SaveGame, "save game", ScreenId::None, StateEffect::SaveGame, {AppStateId::GameMenu}},
    {AppStateId::StartUp, "start-up", ScreenId::None, StateEffect::ShowScreen, {}},
    {AppStateId::FirstSplash,
     "first splash",
     ScreenId::FirstSplash,
     StateEffect::SkipWithoutScreen,
     {AppStateId::StartUp}},
    {AppStateId::SecondSplash,
     "second splash",
     ScreenId::SecondSplash,
     StateEffect::ShowScreen,
     {AppStateId::FirstSplash}},
    {AppStateId::ThirdSplash,
     "third splash",
     ScreenId::ThirdSplash,
     StateEffect::ShowScreen,
     {AppStateId::FirstSplash, AppStateId::SecondSplash}},
    {AppStateId::FourthSplash,
     "fourth splash",
     ScreenId::FourthSplash,
     StateEffect::ShowScreen,
     {AppStateId::FirstSplash, AppStateId::SecondSplash, AppStateId::ThirdSplash}},
    {AppStateId::MainMenu,
     "main menu",
     ScreenId::MainMenu,
     StateEffect::ShowScreen,
     {AppStateId::FirstSplash, AppStateId::SecondSplash, AppStateId::ThirdSplash, AppStateId::FourthSplash,
      AppStateId::Play, AppStateId::Profiles, AppStateId::Options, AppStateId::Instructions,
      AppStateId::EndGame, AppStateId::Credits, AppStateId::NewGameConfirmation, AppStateId::GameMenu,
      AppStateId::QuitConfirmation}},
    {AppStateId::Quit, "quit", ScreenId::None, StateEffect::Quit, {AppStateId::QuitConfirmation}},
    {AppStateId::Play,
     "play",
     ScreenId::Play,
     StateEffect::ShowScreen,
     {AppStateId::FirstSplash, AppStateId::SecondSplash, AppStateId::ThirdSplash, AppStateId::FourthSplash,
      AppStateId::MainMenu, AppStateId::GlobalMap, AppStateId::LocalMap, AppStateId::Equipment,
      AppStateId::GameMenu}},
    {AppStateId::GlobalMap,
     "global map",
     ScreenId::GlobalMap,
     StateEffect::ShowScreen,
     {AppStateId::LocalMap}},
    {AppStateId::LocalMap,
     "local map",
     ScreenId::LocalMap,
     StateEffect::ShowScreen,
     {AppStateId::Play, AppStateId::GlobalMap, AppStateId::GameMenu}},
    {AppStateId::Equipment,
     "equipment",
     ScreenId::Equipment,
     StateEffect::ShowScreen,
     {AppStateId::Play, AppStateId::Item, AppStateId::GameMenu}},
    {AppStateId::Item, "item", ScreenId::Item, StateEffect::ShowScreen, {AppStateId::Equipment}},
    {AppStateId::Profiles,
     "profiles",
     ScreenId::Profiles,
     StateEffect::ShowScreen,
     {AppStateId::FirstSplash, AppStateId::SecondSplash, AppStateId::ThirdSplash, AppStateId::FourthSplash,
      AppStateId::Options, AppStateId::QuitConfirmation}},
    {AppStateId::Options,
     "options",
     ScreenId::Options,
     StateEffect::ShowScreen,
     {AppStateId::MainMenu, AppStateId::Profiles, AppStateId::Volume}},
    {AppStateId::Volume,
     "volume",
     ScreenId::Volume,
     StateEffect::ShowScreen,
     {AppStateId::Options, AppStateId::GameMenu}},
    {AppStateId::Instructions,
     "instructions",
     ScreenId::Instructions,
     StateEffect::ShowScreen,
     {AppStateId::MainMenu, AppStateId::GameMenu}},
    {AppStateId::EndGame, "end of game", ScreenId::EndGame, StateEffect::ShowScreen, {AppStateId::Play}},
    {AppStateId::Credits,
     "credits",
     ScreenId::Credits,
     StateEffect::ShowScreen,
     {AppStateId::MainMenu, AppStateId::EndGame}},
    {AppStateId::NewGameConfirmation,
     "new-game confirmation",
     ScreenId::NewGameConfirmation,
     StateEffect::ShowScreen,
     {AppStateId::MainMenu}},
    {AppStateId::GameMenu,
     "in-game menu",
     ScreenId::GameMenu,
     StateEffect::ShowScreen,
     {AppStateId::Play, AppStateId::GlobalMap, AppStateId::LocalMap, AppStateId::Equipment,
      AppStateId::Instructions, AppStateId::Volume}},
    {AppStateId::QuitConfirmation,
     "quit confirmation",
     ScreenId::QuitConfirmation,
     StateEffect::ShowScreen,
     {AppStateId::MainMenu, AppStateId::Profiles}},
};

// The splashes in the order they are shown, at most one screen each.
inline constexpr AppStateId kSplashStates[] = {AppStateId::FirstSplash, AppStateId::SecondSplash,
                                               AppStateId::ThirdSplash, AppStateId::FourthSplash};

// The application's screen flow as a state machine over kAppStates. Every navigation (a menu
// item, a Back key, a game event) is a request for a state; a request is accepted only from the
// states listed as that state's predecessors, and a refused one is logged ("UI: state change
// refused: from main menu to save game") and changes nothing. The command states start, load,
// continue and save the game through the play manager and then settle on a screen state; every
// other accepted state shows its screen after the fade (quitting ends the application instead).
//
// It is also what the story asks of the interface (the end of the game).
class AppState : public Logic::InterfaceRequests {
public:
    // Neither is used before the first request.
    AppState(UI::UIManager& uiManager, Logic::PlayManager& playManager);

    // False, with nothing changed, when the current state is not a predecessor of `state`.
    bool SetState(AppStateId state);
    AppStateId Current() const { return current; }
    AppStateId Previous() const { return previous; }

    // The end-of-game screen, asked for by the story.
    bool ShowEndOfGame() override { return SetState(AppStateId::EndGame); }

    // The row of `state`, or null for one without a row (AppStateId::None).
    static const AppStateRow* RowOf(AppStateId state);
    // The screen that shows `state`, or ScreenId::None.
    static ScreenId ScreenOf(AppStateId state);
    // "main menu"; "no state" for one without a row.
    static const char* NameOf(AppStateId state);
    // Whether `state` may be entered from `from`.
    static bool IsAllowed(AppStateId from, AppStateId state);

private:
    UI::UIManager& uiManager;
    Logic::PlayManager& playManager;
    AppStateId current = AppStateId::StartUp;
    AppStateId previous = AppStateId::None;
};

} // namespace Echowood
