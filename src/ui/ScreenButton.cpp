/*
 * Turns touches on its picture into key presses on the owner pane; the pressed flag pairs each
 * OnKeyUp with an earlier OnKeyDown.
 */
#include "ui/ScreenButton.h"

namespace Echowood::UI {

ScreenButton::ScreenButton(Pane& ownerPane, int key, const Kiln::NarrowString& pictureFile)
    : owner(ownerPane), command(key) {
    picture.Load(pictureFile);
}

void ScreenButton::SetPosition(int x, int y) {
    Place({x, y, picture.Width(), picture.Height()});
}

bool ScreenButton::OnTouchDown(int x, int y) {
    if (!Contains(area, x, y)) {
        return false;
    }
    pressed = true;
    owner.OnKeyDown(command);
    return true;
}

void ScreenButton::OnTouchUp(int /*x*/, int /*y*/) {
    // The release may land anywhere; only a touch that began on the button ends a press.
    if (pressed) {
        pressed = false;
        owner.OnKeyUp(command);
    }
}

} // namespace Echowood::UI
