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
    // Either way the touch is taken, so that it is not also read as a tap.
    void OnTouchDown(int x, int y);

    InteractionsMenu& Menu() { return menu; }
    // An arrow shows where there are more choices, above or below the selected one.
    bool UpArrowShown() const;
    bool DownArrowShown() const;
    const Kiln::Rect& UpArrowArea() const { return upArrow.Area(); }
    const Kiln::Rect& DownArrowArea() const { return downArrow.Area(); }

private:
    UIManager& manager;
    Logic::PlayManager& playManager;
    InteractionsMenu menu;
    UiPicture upArrow;
    UiPicture downArrow;
};

} // namespace Echowood::UI
