#include "ui/Pane.h"

namespace Echowood::UI {

void Pane::Render(Kiln::GfxContext& context) {
    // The fill waits for the drawing device's FillRect, like the picture's blit.
    picture.Render(context);
}

void Pane::Place(const Kiln::Rect& newArea) {
    area = newArea;
    picture.SetArea(newArea);
}

} // namespace Echowood::UI
