#pragma once

namespace Echowood::Logic {
class EndGameView;
}

namespace Echowood::UI {

class UIManager;

// Adds every menu screen (the main menu, the options, volume and profile screens, the new-game
// and quit confirmations, the instructions, the credits, the in-game menu, the end of the game
// and the list menus written as rows) to `manager` at the screen of its application state. The
// splashes are the manager's own; the play screen and the screens of the maps and the equipment
// are not menus.
void AddMenuScreens(UIManager& manager);

// The end-of-game screen's view, for the play manager's views; null before AddMenuScreens.
Logic::EndGameView* FindEndGameView(const UIManager& manager);

} // namespace Echowood::UI
