#pragma once

#include "ui/UniversalScreen.h"

namespace Echowood::UI {

// One of the pictures shown at start-up over the main theme. It stays for its time and then
// requests the next splash, or the main menu after the last one, which also speaks the game's
// title. Any key or touch goes to the main menu at once.
class SplashScreen : public UniversalScreen {
public:
    // Splash `index` (1 to 4) shows "res/images/backgrounds/splash_<index>.png" for `seconds`.
    SplashScreen(UIManager& manager, int index, float seconds, AppStateId nextState, bool speaksTitle);

    void OnEnter() override;
    void Update(float seconds) override;
    void OnKeyDown(int key) override;
    void OnTouchDown(int x, int y) override;
    AppStateId BackTarget() const override;

    float Remaining() const { return remaining; }
    AppStateId NextState() const { return nextState; }
    bool SpeaksTitle() const { return speaksTitle; }

private:
    float time;           // seconds the splash stays
    AppStateId nextState; // requested when the time has run out
    bool speaksTitle;     // the last splash speaks the game's title
    float remaining = 0;
    int updatesToSkip = 0; // the first two updates after entering do not count
    bool requested = false;
};

} // namespace Echowood::UI
