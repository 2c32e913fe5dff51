#pragma once

#include "ui/Pane.h"
#include "ui/ScreenButton.h"

#include <array>
#include <memory>

namespace Echowood::UI {

// Four arrow buttons around the edges of a pane that scrolls: up centred at the top, down
// centred at the bottom, left and right at their edges, vertically centred. Each stands for its
// arrow key on the owner pane. Only the buttons shown are drawn and take touches; a release
// reaches all four, so a button let go of outside its picture still sends its key-up.
class MapButtonManager : public Pane {
public:
    enum Direction : int { Up = 0, Down = 1, Left = 2, Right = 3 };

    // `pictures` in the order up, down, left, right.
    MapButtonManager(Pane& owner, const std::array<Kiln::NarrowString, 4>& pictures);

    void Render(Kiln::GfxContext& context) override;
    // Lays the buttons out along the edges of `newArea`.
    void SetArea(const Kiln::Rect& newArea) override;
    // True when a shown button took the touch (and pressed its key on the owner).
    bool OnTouchDown(int x, int y);
    void OnTouchUp(int x, int y);

    void SetShown(Direction direction, bool on) { shown[direction] = on; }
    bool IsShown(Direction direction) const { return shown[direction]; }
    const ScreenButton& Button(Direction direction) const { return *buttons[direction]; }
    // The largest of the four pictures.
    int ButtonWidth() const { return buttonWidth; }
    int ButtonHeight() const { return buttonHeight; }

private:
    std::array<std::unique_ptr<ScreenButton>, 4> buttons;
    std::array<bool, 4> shown{};
    int buttonWidth = 0;
    int buttonHeight = 0;
};

} // namespace Echowood::UI
