#pragma once

#include "ui/screens/FramedScreen.h"

namespace Echowood::UI {

// The main menu. Its items follow the saves and the game in progress: continue (or try again
// after an end that offers a second try), new game (through the confirmation once there is a
// save to lose), load, settings, instructions, credits and, after a gap, exit. Coming from the
// splashes, the profiles, the end or the in-game menu selects the first item; otherwise the item
// last chosen. No Back.
class MenuScreen : public FramedScreen {
public:
    explicit MenuScreen(UIManager& manager);

    // Also lets the splash screens go.
    void OnEnter() override;
    void CreateContent(const Kiln::Rect& area) override;
};

} // namespace Echowood::UI
