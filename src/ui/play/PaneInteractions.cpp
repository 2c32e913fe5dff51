#include "ui/play/PaneInteractions.h"

#include "Dirs.h"
#include "kiln/input/KeyCodes.h"
#include "logic/PlayManager.h"
#include "ui/UIManager.h"

#include <algorithm>

namespace Echowood::UI {

namespace {

constexpr int kMenuTop = 9;    // the menu starts this far below the pane's top
constexpr int kArrowInset = 3; // the arrows stand this far in from the right edge

} // namespace

PaneInteractions::PaneInteractions(UIManager& manager)
    : playManager(manager.GetPlayManager()), menu(manager) {
    picture.Load(RES_ROOT + "res/images/backgrounds/interactions.png");
    upArrow.Load(RES_ROOT + "res/images/arrows/arrow_up.png");
    downArrow.Load(RES_ROOT + "res/images/arrows/arrow_down.png");
}

void PaneInteractions::SetArea(const Kiln::Rect& newArea) {
    Place(newArea);
    menu.SetArea({area.x, area.y + kMenuTop, area.width, area.height - kMenuTop});
    const int arrowWidth = std::max(upArrow.Width(), downArrow.Width());
    const int arrowX = area.x + area.width - arrowWidth - kArrowInset;
    upArrow.SetArea({arrowX, area.y + kMenuTop, arrowWidth, upArrow.Height()});
    downArrow.SetArea(
        {arrowX, area.y + area.height - kMenuTop - downArrow.Height(), arrowWidth, downArrow.Height()});
    UpdateArrows();
}

void PaneInteractions::OnKeyDown(int key) {
    if (key == Kiln::KEY_UP) {
        menu.Previous();
    } else if (key == Kiln::KEY_DOWN) {
        menu.Next();
    } else if (key == Kiln::KEY_SELECT) {
        playManager.ChooseInteraction(menu.SelectedIndex());
    }
    UpdateArrows();
}

void PaneInteractions::UpdateArrows() {
    const int count = menu.ItemCount();
    upShown = count >= 2 && menu.SelectedIndex() > 0;
    downShown = count >= 2 && menu.SelectedIndex() < count - 1;
}

void PaneInteractions::OnTouchDown(int x, int y) {
    if (!menu.IsShown()) {
        return;
    }
    if (upShown && Contains(upArrow.Area(), x, y)) {
        OnKeyDown(Kiln::KEY_UP);
        return;
    }
    if (downShown && Contains(downArrow.Area(), x, y)) {
        OnKeyDown(Kiln::KEY_DOWN);
        return;
    }
    const int index = menu.ItemAt(x, y);
    if (index >= 0 && x < upArrow.Area().x) {
        menu.Select(index);
        OnKeyDown(Kiln::KEY_SELECT);
    }
}

void PaneInteractions::Render(Kiln::GfxContext& context) {
    Pane::Render(context);
    menu.Render(context);
    if (menu.IsShown()) {
        if (upShown) {
            upArrow.Render(context);
        }
        if (downShown) {
            downArrow.Render(context);
        }
    }
}

} // namespace Echowood::UI
