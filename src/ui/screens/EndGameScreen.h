#pragma once

#include "logic/PlayViews.h"
#include "ui/screens/FramedScreen.h"
#include "ui/screens/PaneEndGame.h"

namespace Echowood::UI {

// The end of the game, over the story's music: its title is said (a final end and an end that
// offers a second try have titles of their own) and the screen stays while it is said and a few
// seconds after, or until a key or touch once it has been said. Then an end that offers a second
// try returns to the main menu and a final end goes on to the credits. Keys pressed while the
// title is said are dropped: a player still cutting the ending's last line short does not skip
// its end.
class EndGameScreen : public FramedScreen, public Logic::EndGameView {
public:
    explicit EndGameScreen(UIManager& manager);

    void CreateContent(const Kiln::Rect& area) override;
    void OnKeyDown(int key) override;
    void OnTouchDown(int x, int y) override;

    // Shows the end on the screen's pane and takes the title of its kind; the screen is the play
    // manager's end view.
    void SetEnding(const Kiln::NarrowString& pictureName, bool tryAgain) override;

    // Seconds the screen stays after its title has been said when no key is pressed: long
    // enough to read the end picture's line.
    static constexpr float kHoldSeconds = 5.0f;
    Logic::EndGameView& View();
};

} // namespace Echowood::UI
