#pragma once

#include "kiln/core/String.h"
#include "logic/PlayViews.h"
#include "ui/Pane.h"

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

} // namespace Echowood::UI
