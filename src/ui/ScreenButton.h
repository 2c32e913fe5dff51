#pragma once

#include "ui/Pane.h"

namespace Echowood::UI {

// A picture on the screen that stands for a key: touching it presses `command` on its owner,
// releasing the touch lets go of it.
class ScreenButton : public Pane {
public:
    ScreenButton(Pane& owner, int command, const Kiln::NarrowString& pictureFile);

    // Places the button at (x, y) with its picture's own size.
    virtual void SetPosition(int x, int y);
    // True when (x, y) is on the button; the owner then gets OnKeyDown(command).
    bool OnTouchDown(int x, int y);
    // Ends a touch that began on the button with the owner's OnKeyUp(command).
    void OnTouchUp(int x, int y);

    bool IsPressed() const { return pressed; }

private:
    Pane& owner;
    int command; // the key code the button stands for
    bool pressed = false;
};

} // namespace Echowood::UI
