#pragma once

#include "ui/screens/FramedScreen.h"

namespace Echowood::UI {

// A question with a spoken description and the answers no and yes, in this order. Entering says
// the title, the description, then "no", which is selected, so that a key pressed once too often
// changes nothing. The description's text is drawn above the answers ("<Wrong dialog ID>" when
// its label is missing).
class ConfirmationScreen : public FramedScreen {
public:
    ConfirmationScreen(UIManager& manager, const Logic::ID& spokenTitle, const Logic::ID& help,
                       const Logic::ID& description, AppStateId yesState, AppStateId noState);

    void CreateContent(const Kiln::Rect& area) override;

private:
    Logic::ID description;
    AppStateId yesState;
    AppStateId noState;
};

// Starting a new game over the one saved: yes starts it, no and Back return to the main menu.
class NewGameScreen : public ConfirmationScreen {
public:
    explicit NewGameScreen(UIManager& manager);
    AppStateId BackTarget() const override;
};

// Leaving the game: yes quits, no returns to the main menu, Back to where the player came from.
class CloseGameScreen : public ConfirmationScreen {
public:
    explicit CloseGameScreen(UIManager& manager);
    AppStateId BackTarget() const override;
};

} // namespace Echowood::UI
