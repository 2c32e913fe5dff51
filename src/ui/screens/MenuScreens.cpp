#include "ui/screens/MenuScreens.h"

#include "ui/AppState.h"
#include "ui/UIManager.h"
#include "ui/screens/ConfirmationScreen.h"
#include "ui/screens/CreditsScreen.h"
#include "ui/screens/EndGameScreen.h"
#include "ui/screens/GameMenuScreen.h"
#include "ui/screens/InstructionScreen.h"
#include "ui/screens/ListMenuScreen.h"
#include "ui/screens/MenuScreen.h"
#include "ui/screens/OptionsScreen.h"
#include "ui/screens/ProfileScreen.h"
#include "ui/screens/VolumeScreen.h"

#include <initializer_list>
#include <memory>

namespace Echowood::UI {

namespace {

// The menu screens that are only a list of moves, one row each (see ListMenu). A new one also
// needs its state's row (ui/AppState.h), an item leading to it in the menu it opens from, and its
// labels (ui/InterfaceIds.h and the interface's sound list).
const std::initializer_list<ListMenu> kListMenus = {};

template <typename ScreenClass>
void Add(UIManager& manager, AppStateId state) {
    manager.AddScreen(AppState::ScreenOf(state), std::make_unique<ScreenClass>(manager));
}

} // namespace

void AddMenuScreens(UIManager& manager) {
    Add<ProfileScreen>(manager, AppStateId::Profiles);
    Add<MenuScreen>(manager, AppStateId::MainMenu);
    Add<OptionsScreen>(manager, AppStateId::Options);
    Add<VolumeScreen>(manager, AppStateId::Volume);
    Add<InstructionScreen>(manager, AppStateId::Instructions);
    Add<EndGameScreen>(manager, AppStateId::EndGame);
    Add<CreditsScreen>(manager, AppStateId::Credits);
    Add<NewGameScreen>(manager, AppStateId::NewGameConfirmation);
    Add<GameMenuScreen>(manager, AppStateId::GameMenu);
    Add<CloseGameScreen>(manager, AppStateId::QuitConfirmation);
    for (const ListMenu& row : kListMenus) {
        manager.AddScreen(AppState::ScreenOf(row.state), std::make_unique<ListMenuScreen>(manager, row));
    }
}

Logic::EndGameView* FindEndGameView(const UIManager& manager) {
    auto* screen = dynamic_cast<EndGameScreen*>(manager.GetScreen(AppState::ScreenOf(AppStateId::EndGame)));
    return screen;
}

} // namespace Echowood::UI
