#include "ui/play/PaneInteractions.h"

#include "Dirs.h"
#include "kiln/input/KeyCodes.h"
#include "logic/PlayManager.h"
#include "ui/Profiles.h"
#include "ui/UIManager.h"

#include <algorithm>

namespace Echowood::UI {

namespace {

constexpr int kMenuTop = 9;    // the menu starts this far below the pane's top
constexpr int kArrowInset = 3; // the arrows stand this far in from the right edge

} // namespace

PaneInteractions::PaneInteractions(UIManager& owner)
    : manager(owner), playManager(owner.GetPlayManager()), menu(owner) {
    // The choices start at the top of the pane, and so does their background: a pane shorter
    // than its picture cuts the picture's foot, not its head.
    picture.SetAlignment(UiPicture::Horizontal::Centre, UiPicture::Vertical::Top);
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
}

void PaneInteractions::OnKeyDown(int key) {
    if (menu.Navigate(key, manager.GetProfiles().Bindings().menuEnds)) {
        return;
    }
    if (key == Kiln::KEY_UP) {
        menu.Previous();
    } else if (key == Kiln::KEY_DOWN) {
        menu.Next();
    } else if (key == Kiln::KEY_SELECT) {
        playManager.ChooseInteraction(menu.SelectedIndex());
    }
}

// Worked out from the menu whenever asked: the play manager fills and empties it without the
// pane knowing, and the arrows must be right from the moment the choices appear.
bool PaneInteractions::UpArrowShown() const {
    return menu.ItemCount() >= 2 && menu.SelectedIndex() > 0;
}

bool PaneInteractions::DownArrowShown() const {
    return menu.ItemCount() >= 2 && menu.SelectedIndex() < menu.ItemCount() - 1;
}

void PaneInteractions::OnTouchDown(int x, int y) {
    if (!menu.IsShown()) {
        return;
    }
    // A row or an arrow takes the touch: were it also read as a tap, that tap would cut short
    // the dialog of the choice just made.
    if (UpArrowShown() && Contains(upArrow.Area(), x, y)) {
        manager.MarkTouchConsumed();
        OnKeyDown(Kiln::KEY_UP);
        return;
    }
    if (DownArrowShown() && Contains(downArrow.Area(), x, y)) {
        manager.MarkTouchConsumed();
        OnKeyDown(Kiln::KEY_DOWN);
        return;
    }
    const int index = menu.ItemAt(x, y);
    if (index >= 0 && x < upArrow.Area().x) {
        manager.MarkTouchConsumed();
        menu.Select(index);
        OnKeyDown(Kiln::KEY_SELECT);
    }
}

void PaneInteractions::Render(Kiln::GfxContext& context) {
    Pane::Render(context);
    menu.Render(context);
    if (menu.IsShown()) {
        if (UpArrowShown()) {
            upArrow.Render(context);
        }
        if (DownArrowShown()) {
            downArrow.Render(context);
        }
    }
}

} // namespace Echowood::UI
