#pragma once

#include "ui/screens/FramedScreen.h"

namespace Echowood::UI {

// The in-game menu, over the story's music: the equipment, the local map, save (while a game is
// in progress and has not ended), load (when there is a saved game), the settings (the volume
// screen, whose Back returns here), the main menu and Back to the story. Saving and loading keep the player
// here: the play manager says whether it worked, and the items follow (a first save brings the load item).
// Coming from the story selects the first item, otherwise the item last chosen. Back returns to the story;
// the gaming key continues the game.
class GameMenuScreen : public FramedScreen {
public:
    explicit GameMenuScreen(UIManager& manager);

    void CreateContent(const Kiln::Rect& area) override;
    AppStateId BackTarget() const override;
    bool HandleScreenKey(int key, AppStateId& targetState) override;
};

} // namespace Echowood::UI
