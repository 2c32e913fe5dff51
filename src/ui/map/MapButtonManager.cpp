/*
 * Builds four ScreenButtons bound to the arrow keys, places them along the edges of the area, and
 * passes drawing and touches to them. The shown flags limit drawing and touch-down but not
 * touch-up.
 */
#include "ui/map/MapButtonManager.h"

#include "kiln/input/KeyCodes.h"

#include <algorithm>

namespace Echowood::UI {

MapButtonManager::MapButtonManager(Pane& owner, const std::array<Kiln::NarrowString, 4>& pictures) {
    // Key order matches the Direction enum and the order of `pictures`, so index i stands for the
    // same button in all three.
    const int keys[4] = {Kiln::KEY_UP, Kiln::KEY_DOWN, Kiln::KEY_LEFT, Kiln::KEY_RIGHT};
    for (size_t i = 0; i < buttons.size(); ++i) {
        buttons[i] = std::make_unique<ScreenButton>(owner, keys[i], pictures[i]);
        // ButtonWidth and ButtonHeight are the largest over all four pictures, so callers can
        // leave room for any of them.
        buttonWidth = std::max(buttonWidth, buttons[i]->Picture().Width());
        buttonHeight = std::max(buttonHeight, buttons[i]->Picture().Height());
    }
}

void MapButtonManager::Render(Kiln::GfxContext& context) {
    for (size_t i = 0; i < buttons.size(); ++i) {
        if (shown[i]) {
            buttons[i]->Render(context);
        }
    }
}

void MapButtonManager::SetArea(const Kiln::Rect& newArea) {
    Place(newArea);
    const auto width = [this](Direction d) { return buttons[d]->Picture().Width(); };
    const auto height = [this](Direction d) { return buttons[d]->Picture().Height(); };
    // Integer halving: in a 100-wide area a 31-wide up button starts (100 - 31) / 2 = 34 pixels
    // in.
    buttons[Up]->SetPosition(area.x + (area.width - width(Up)) / 2, area.y);
    buttons[Down]->SetPosition(area.x + (area.width - width(Down)) / 2, area.y + area.height - height(Down));
    buttons[Left]->SetPosition(area.x, area.y + (area.height - height(Left)) / 2);
    buttons[Right]->SetPosition(area.x + area.width - width(Right),
                                area.y + (area.height - height(Right)) / 2);
}

bool MapButtonManager::OnTouchDown(int x, int y) {
    for (size_t i = 0; i < buttons.size(); ++i) {
        // The first shown button that takes the touch wins, and later buttons are not asked.
        if (shown[i] && buttons[i]->OnTouchDown(x, y)) {
            return true;
        }
    }
    return false;
}

void MapButtonManager::OnTouchUp(int x, int y) {
    for (const auto& button : buttons) {
        button->OnTouchUp(x, y);
    }
}

} // namespace Echowood::UI
