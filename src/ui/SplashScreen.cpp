/*
 * Shows a splash picture over the main theme and counts its time down in Update. When the time
 * runs out, the next state is requested once, while any key or touch goes straight to the main
 * menu.
 */
#include "ui/SplashScreen.h"

#include "Dirs.h"
#include "sound/SoundPlayer.h"
#include "ui/AppState.h"
#include "ui/UIManager.h"
#include "ui/UiSounds.h"

#include <string>

namespace Echowood::UI {

SplashScreen::SplashScreen(UIManager& owner, int index, float seconds, AppStateId next, bool speaks)
    : UniversalScreen(owner), time(seconds), nextState(next), speaksTitle(speaks) {
    SetBackground(RES_ROOT + "res/images/backgrounds/splash_" + std::to_string(index) + ".png");
    background.SetAlignment(UiPicture::Horizontal::Centre, UiPicture::Vertical::Centre);
    music = UiSounds::kMainTheme;
}

void SplashScreen::OnEnter() {
    StartSounds(true);
    remaining = time;
    // The first two updates' seconds are not counted against the splash.
    updatesToSkip = 2;
    requested = false;
    if (speaksTitle) {
        manager.GetSoundPlayer().QueueUiLabel(UiSounds::kSplashTitle);
    }
}

void SplashScreen::Update(float seconds) {
    UniversalScreen::Update(seconds);
    if (updatesToSkip > 0) {
        --updatesToSkip;
        return;
    }
    remaining -= seconds;
    // requested keeps SetState from being called again on later updates while the time stays at or
    // below 0.
    if (remaining <= 0 && !requested) {
        requested = true;
        manager.GetAppState().SetState(nextState);
    }
}

void SplashScreen::OnKeyDown(int /*key*/) {
    manager.GetAppState().SetState(AppStateId::MainMenu);
}

void SplashScreen::OnTouchDown(int /*x*/, int /*y*/) {
    manager.GetAppState().SetState(AppStateId::MainMenu);
}

AppStateId SplashScreen::BackTarget() const {
    return AppStateId::MainMenu;
}

} // namespace Echowood::UI
