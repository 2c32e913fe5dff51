#include "ui/screens/MenuScreens.h"

#include "ui/AppState.h"
#include "ui/UIManager.h"
#include "ui/screens/ConfirmationScreen.h"
#include "ui/screens/CreditsScreen.h"
#include "ui/screens/EndGameScreen.h"
#include "ui/screens/GameMenuScreen.h"
#include "ui/screens/InstructionScreen.h"
#include "ui/screens/MenuScreen.h"
#include "ui/screens/OptionsScreen.h"
#include "ui/screens/ProfileScreen.h"
#include "ui/screens/ScreenStates.h"
#include "ui/screens/VolumeScreen.h"

#include <memory>

namespace Echowood::UI {

namespace {

template <typename ScreenClass>
void Add(UIManager& manager, int state) {
    manager.AddScreen(AppState::ScreenOf(state), std::make_unique<ScreenClass>(manager));
}

} // namespace

void AddMenuScreens(UIManager& manager) {
    Add<ProfileScreen>(manager, ScreenStates::kProfiles);
    Add<MenuScreen>(manager, AppState::kMainMenu);
    Add<OptionsScreen>(manager, ScreenStates::kOptions);
    Add<VolumeScreen>(manager, ScreenStates::kVolume);
    Add<InstructionScreen>(manager, ScreenStates::kInstructions);
    Add<EndGameScreen>(manager, ScreenStates::kEndGame);
    Add<CreditsScreen>(manager, ScreenStates::kCredits);
    Add<NewGameScreen>(manager, ScreenStates::kNewGameConfirmation);
    Add<GameMenuScreen>(manager, AppState::kGameMenu);
    Add<CloseGameScreen>(manager, ScreenStates::kQuitConfirmation);
}

Logic::EndGameView* FindEndGameView(const UIManager& manager) {
    auto* screen =
        dynamic_cast<EndGameScreen*>(manager.GetScreen(AppState::ScreenOf(ScreenStates::kEndGame)));
    return screen;
}

} // namespace Echowood::UI
