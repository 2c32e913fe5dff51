/*
 * Runs the state table. SetState checks a request against the requested row's predecessors,
 * records previous and current, tells the flow observer, performs the row's effect and then asks
 * the UI manager for the screen of the state it settled on. Effects overwrite current directly,
 * without the predecessor check, so they may settle on a state not listed as reachable from the
 * command state.
 */
#include "ui/AppState.h"

#include "Log.h"
#include "logic/PlayManager.h"
#include "ui/UIManager.h"

#include <algorithm>
#include <string>

namespace Echowood {

AppState::AppState(UI::UIManager& ui, Logic::PlayManager& play) : uiManager(ui), playManager(play) {}

const AppStateRow* AppState::RowOf(AppStateId state) {
    for (const AppStateRow& row : kAppStates) {
        if (row.state == state) {
            return &row;
        }
    }
    return nullptr;
}

ScreenId AppState::ScreenOf(AppStateId state) {
    const AppStateRow* row = RowOf(state);
    return row ? row->screen : ScreenId::None;
}

const char* AppState::NameOf(AppStateId state) {
    const AppStateRow* row = RowOf(state);
    return row ? row->name : "no state";
}

// This is false for any state without a row, and for StartUp, whose list is empty, so StartUp is
// never re-entered.
bool AppState::IsAllowed(AppStateId from, AppStateId state) {
    const AppStateRow* row = RowOf(state);
    return row &&
           std::find(row->predecessors.begin(), row->predecessors.end(), from) != row->predecessors.end();
}

bool AppState::SetState(AppStateId state) {
    if (!IsAllowed(current, state)) {
        Log(LogLevel::Warning,
            std::string("UI: state change refused: from ") + NameOf(current) + " to " + NameOf(state));
        return false;
    }
    previous = current;
    current = state;
    UI::FlowObserver* observer = uiManager.GetFlowObserver();
    if (observer) {
        observer->OnStateEntered(state);
    }
    // RowOf cannot be null here, because IsAllowed has already found the row.
    switch (RowOf(state)->effect) {
    case StateEffect::NewGame:
        playManager.NewGame();
        current = AppStateId::Play;
        break;
    case StateEffect::LoadGame:
        // A save that could not be loaded changed nothing: the player stays where they chose it
        // (and has heard why) rather than entering a story that was never loaded.
        current = playManager.LoadGame() && previous != AppStateId::GameMenu ? AppStateId::Play : previous;
        break;
    case StateEffect::ContinueGame:
        current = playManager.ContinueGame() ? AppStateId::Play : previous;
        break;
    case StateEffect::SaveGame:
        playManager.SaveGame();
        current = previous;
        break;
    case StateEffect::SkipWithoutScreen:
        if (!uiManager.HasScreen(ScreenOf(state))) {
            // The state is recorded as coming from this splash, so Previous() reports the splash
            // rather than the state before it.
            previous = state;
            current = AppStateId::MainMenu;
        }
        break;
    case StateEffect::Quit:
        // Quitting returns before the settling notice and the screen request.
        return true;
    case StateEffect::ShowScreen:
        break;
    }
    if (observer && current != state) {
        observer->OnStateEntered(current);
    }
    // Example: SaveGame from GameMenu sets current back to GameMenu, which equals previous, so no
    // screen is requested and the menu stays up; the observer heard SaveGame, then GameMenu.
    if (current == previous) {
        return true;
    }
    uiManager.RequestScreen(ScreenOf(current));
    return true;
}

} // namespace Echowood
