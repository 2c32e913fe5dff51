#pragma once

#include "logic/PlayViews.h"
#include "ui/Pane.h"
#include "ui/screens/FramedScreen.h"

namespace Echowood::UI {

// The end picture of the game, and whether this end offers a second try.
class PaneEndGame : public Pane, public Logic::EndGameView {
public:
    PaneEndGame();

    // The picture is RES_ROOT + "res/" + `pictureName`, centred and aligned to the pane's top.
    void SetEnding(const Kiln::NarrowString& pictureName, bool tryAgain) override;
    bool IsSkippable() const { return skippable; }

private:
    bool skippable = false;
};

// The end of the game, over the story's music: its title is said and, once the speech has run
// dry, an end that offers a second try returns to the main menu and a final end goes on to the
// credits. On an end with a second try any key or touch returns at once; on a final end keys do
// nothing.
class EndGameScreen : public FramedScreen, public Logic::EndGameView {
public:
    explicit EndGameScreen(UIManager& manager);

    void CreateContent(const Kiln::Rect& area) override;
    void OnKeyDown(int key) override;
    void OnTouchDown(int x, int y) override;

    // Shows the end on the screen's pane; the screen is the play manager's end view.
    void SetEnding(const Kiln::NarrowString& pictureName, bool tryAgain) override;
    Logic::EndGameView& View();
};

} // namespace Echowood::UI
