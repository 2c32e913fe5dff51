#pragma once

#include "kiln/graphics/Geometry.h"
#include "ui/UiPicture.h"

#include <memory>

namespace Kiln {
class GfxContext;
}

namespace Echowood::UI {

class UIManager;
class UniversalScreen;

// The content of a screen: its own panes (menus, logs, maps) and its key handling, inside the
// area the screen leaves between its bars. Owned by its screen.
class UniversalUiControl {
public:
    UniversalUiControl(UIManager& owner, UniversalScreen& ownerScreen)
        : manager(owner), screen(ownerScreen) {}
    virtual ~UniversalUiControl() = default;
    UniversalUiControl(const UniversalUiControl&) = delete;
    UniversalUiControl& operator=(const UniversalUiControl&) = delete;

    // Loads the background picture again, if there is one.
    virtual void Initialize();
    // Draws the background picture, if there is one.
    virtual void Render(Kiln::GfxContext& context);
    // Stores the area and sizes the background to it.
    virtual void SetArea(const Kiln::Rect& newArea);
    virtual void OnEnter() {}
    virtual void OnLeave() {}
    // `seconds` since the last update.
    virtual void Update(float /*seconds*/) {}
    virtual void OnKeyDown(int /*key*/) {}
    virtual void OnKeyUp(int /*key*/) {}
    virtual void OnTouchDown(int /*x*/, int /*y*/) {}
    virtual void OnTouchMove(int /*x*/, int /*y*/) {}
    virtual void OnTouchUp(int /*x*/, int /*y*/) {}

    const Kiln::Rect& Area() const { return area; }

protected:
    Kiln::Rect area;
    UIManager& manager;
    UniversalScreen& screen;
    std::unique_ptr<UiPicture> background; // optional
};

} // namespace Echowood::UI
