/*
 * Draws a page indicator: a bar picture centred across the pane and a knob placed along the bar by
 * index over count. SetArea places the bar and SetPosition records the position; each places the
 * knob again, so they may come in either order.
 */
#include "ui/PaneScroll.h"

#include "Dirs.h"

#include <cstdint>

namespace Echowood::UI {

PaneScroll::PaneScroll(bool isHorizontal) : horizontal(isHorizontal) {
    bar.Load(RES_ROOT +
             (horizontal ? "res/images/scroll/bar_horizontal.png" : "res/images/scroll/bar_vertical.png"));
    knob.Load(RES_ROOT + "res/images/scroll/scroll_button.png");
}

void PaneScroll::Render(Kiln::GfxContext& context) {
    if (!visible) {
        return;
    }
    Pane::Render(context);
    bar.Render(context);
    knob.Render(context);
}

void PaneScroll::SetArea(const Kiln::Rect& newArea) {
    Place(newArea);
    const int width = bar.Width();
    const int height = bar.Height();
    if (horizontal) {
        bar.SetArea({area.x, area.y + (area.height - height) / 2, width, height});
    } else {
        bar.SetArea({area.x + (area.width - width) / 2, area.y, width, height});
    }
    PlaceKnob();
}

void PaneScroll::SetPosition(int newIndex, int newCount) {
    index = newIndex;
    count = newCount;
    // With one page or none the indicator draws nothing, fill included.
    visible = count > 1;
    PlaceKnob();
}

void PaneScroll::PlaceKnob() {
    const Kiln::Rect& barArea = bar.Area();
    const int width = knob.Width();
    const int height = knob.Height();
    int64_t offset = 0;
    // The knob travels from the bar's start to its end less the knob's size. Index 0 sits at the
    // start and count - 1 at the end: with travel 180, index 1 of 4 gives 60. The product is taken
    // in 64 bits, so a large index times travel cannot overflow.
    if (count > 1) {
        const int travel = horizontal ? barArea.width - width : barArea.height - height;
        offset = int64_t{index} * travel / (count - 1);
    }
    if (horizontal) {
        knob.SetArea(
            {barArea.x + static_cast<int>(offset), barArea.y + (barArea.height - height) / 2, width, height});
    } else {
        knob.SetArea(
            {barArea.x + (barArea.width - width) / 2, barArea.y + static_cast<int>(offset), width, height});
    }
}

} // namespace Echowood::UI
