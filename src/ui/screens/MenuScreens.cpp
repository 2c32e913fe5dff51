#include "ui/screens/MenuScreens.h"

#include "ui/AppState.h"
#include "ui/UIManager.h"
#include "ui/screens/ConfirmationScreen.h"
#include "ui/screens/GameMenuScreen.h"
#include "ui/screens/MenuScreen.h"
#include "ui/screens/OptionsScreen.h"
#include "ui/screens/ScreenStates.h"

#include <memory>

namespace Echowood::UI {

namespace {

template <typename ScreenClass>
void Add(UIManager& manager, int state) {
    manager.AddScreen(AppState::ScreenOf(state), std::make_unique<ScreenClass>(manager));
}

} // namespace

void AddMenuScreens(UIManager& manager) {
    Add<MenuScreen>(manager, AppState::kMainMenu);
    Add<OptionsScreen>(manager, ScreenStates::kOptions);
    Add<NewGameScreen>(manager, ScreenStates::kNewGameConfirmation);
    Add<GameMenuScreen>(manager, AppState::kGameMenu);
    Add<CloseGameScreen>(manager, ScreenStates::kQuitConfirmation);
}

} // namespace Echowood::UI
