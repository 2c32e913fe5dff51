#pragma once

#include "ui/Pane.h"
#include "ui/play/InteractionsMenu.h"

#include <array>

namespace Echowood::Logic {
class PlayManager;
}

namespace Echowood::UI {

class UIManager;

// The lower part of the play screen: the interactions menu on its background, with up and down
// arrows that show whether there is more above or below the selection. Up and down move, Select
// hands the selected choice to the play manager.
class PaneInteractions : public Pane {
public:
    explicit PaneInteractions(UIManager& manager);

    void OnKeyDown(int key) override;
    // The menu gets the area less 9 pixels at the top; the arrows a column at the right edge.
    void SetArea(const Kiln::Rect& newArea) override;
    void Render(Kiln::GfxContext& context) override;
    // While the menu is shown: an arrow acts as its key; a row selects its choice and chooses it.
    void OnTouchDown(int x, int y);

    InteractionsMenu& Menu() { return menu; }
    bool UpArrowShown() const { return upShown; }
    bool DownArrowShown() const { return downShown; }

private:
    void UpdateArrows();

    Logic::PlayManager& playManager;
    InteractionsMenu menu;
    UiPicture upArrow;
    UiPicture downArrow;
    bool upShown = false;
    bool downShown = false;
};

} // namespace Echowood::UI
