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
#include "ui/screens/VolumeScreen.h"

#include <memory>

namespace Echowood::UI {

namespace {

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
}

Logic::EndGameView* FindEndGameView(const UIManager& manager) {
    auto* screen = dynamic_cast<EndGameScreen*>(manager.GetScreen(AppState::ScreenOf(AppStateId::EndGame)));
    return screen;
}

} // namespace Echowood::UI
