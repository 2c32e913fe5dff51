#pragma once

#include "logic/AG.h"

namespace Echowood::Logic {
class PlayManager;
}

namespace Echowood {

namespace UI {
class UIManager;
}

// The application's screen flow as a numbered state machine. Every navigation (a menu item, a
// Back key, a game event) is a request for a state; a request is accepted only from the states
// listed as that state's predecessors. The command states 0 to 3 start, load, continue and save
// the game through the play manager and then settle on a screen state; every other accepted
// state shows its screen after the fade (state 10 ends the application instead).
//
// States: 0 new game, 1 load, 2 continue, 3 save, 4 start-up, 5-8 first to fourth splash, 9 main
// menu, 10 quit, 11 play, 13 global map, 14 local map, 15 equipment, 16 item, 18 profiles,
// 20 options, 21 volume, 24 instructions, 27 end of game, 28 credits, 29 new-game confirmation,
// 30 in-game menu, 31 quit confirmation.
class AppState : public Logic::StateRequester {
public:
    static constexpr int kNewGame = 0;
    static constexpr int kLoadGame = 1;
    static constexpr int kContinueGame = 2;
    static constexpr int kSaveGame = 3;
    static constexpr int kStartUp = 4;
    static constexpr int kFirstSplash = 5;
    static constexpr int kMainMenu = 9;
    static constexpr int kQuit = 10;
    static constexpr int kPlay = 11;
    static constexpr int kGameMenu = 30;

    // Neither is used before the first request.
    AppState(UI::UIManager& uiManager, Logic::PlayManager& playManager);

    // False, with nothing changed, when the current state is not a predecessor of `state`.
    bool SetState(int state) override;
    int Current() const { return current; }
    int Previous() const { return previous; }

    // The screen number that shows `state`, or -1 for states without a screen.
    static int ScreenOf(int state);
    // Whether `state` may be entered from `from`.
    static bool IsAllowed(int from, int state);

private:
    UI::UIManager& uiManager;
    Logic::PlayManager& playManager;
    int current = kStartUp;
    int previous = 33; // no state
};

} // namespace Echowood
