#include "ui/AppState.h"

#include "logic/PlayManager.h"
#include "ui/UIManager.h"

#include <algorithm>
#include <initializer_list>

namespace Echowood {

namespace {

struct StateRow {
    int state;
    int screen; // -1: none
    std::initializer_list<int> predecessors;
};

// States 12, 17, 19, 22, 23, 25, 26 and 32 have no screen and are never requested; they stay in
// the predecessor lists as they were given.
const StateRow kStates[] = {
    {0, -1, {9, 29}},
    {1, -1, {9, 30}},
    {2, -1, {9, 13, 14, 15, 16, 30}},
    {3, -1, {30}},
    {5, 2, {4, 32}},
    {6, 3, {5}},
    {7, 4, {5, 6}},
    {8, 5, {5, 6, 7}},
    {9, 1, {5, 6, 7, 8, 11, 17, 18, 19, 20, 23, 24, 27, 28, 29, 30, 31, 32}},
    {10, -1, {31}},
    {11, 13, {5, 6, 7, 8, 9, 12, 13, 14, 15, 30}},
    {13, 16, {14}},
    {14, 17, {11, 13, 30}},
    {15, 14, {11, 16, 30}},
    {16, 15, {15}},
    {18, 7, {5, 6, 7, 8, 20, 31}},
    {20, 10, {9, 18, 21, 22, 26}},
    {21, 11, {20}},
    {24, 21, {9, 30}},
    {27, 25, {11}},
    {28, 26, {9, 27}},
    {29, 27, {9}},
    {30, 28, {11, 13, 14, 15, 24}},
    {31, 29, {9, 18}},
};

const StateRow* FindRow(int state) {
    for (const StateRow& row : kStates) {
        if (row.state == state) {
            return &row;
        }
    }
    return nullptr;
}

} // namespace

AppState::AppState(UI::UIManager& ui, Logic::PlayManager& play) : uiManager(ui), playManager(play) {}

int AppState::ScreenOf(int state) {
    const StateRow* row = FindRow(state);
    return row ? row->screen : -1;
}

bool AppState::IsAllowed(int from, int state) {
    const StateRow* row = FindRow(state);
    return row &&
           std::find(row->predecessors.begin(), row->predecessors.end(), from) != row->predecessors.end();
}

bool AppState::SetState(int state) {
    if (!IsAllowed(current, state)) {
        return false;
    }
    previous = current;
    current = state;
    UI::FlowObserver* observer = uiManager.GetFlowObserver();
    if (observer) {
        observer->OnStateEntered(state);
    }
    switch (state) {
    case kNewGame:
        playManager.NewGame();
        current = kPlay;
        break;
    case kLoadGame:
        // A save that could not be loaded changed nothing: the player stays where they chose it
        // (and has heard why) rather than entering a story that was never loaded.
        current = playManager.LoadGame() && previous != kGameMenu ? kPlay : previous;
        break;
    case kContinueGame:
        current = playManager.ContinueGame() ? kPlay : previous;
        break;
    case kSaveGame:
        playManager.SaveGame();
        current = previous;
        break;
    case kFirstSplash:
        // Without any splash picture the start goes straight on to the main menu.
        if (!uiManager.HasScreen(ScreenOf(kFirstSplash))) {
            previous = kFirstSplash;
            current = kMainMenu;
        }
        break;
    default:
        break;
    }
    if (observer && current != state) {
        observer->OnStateEntered(current);
    }
    if (current == kQuit || current == previous) {
        return true;
    }
    uiManager.RequestScreen(ScreenOf(current));
    return true;
}

} // namespace Echowood
