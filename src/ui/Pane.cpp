/*
 * Draws a pane's optional fill, alpha-blended only when translucent, under its picture, and keeps
 * the picture sized to the pane.
 */
#include "ui/Pane.h"

#include "kiln/graphics/GfxContext.h"

namespace Echowood::UI {

void Pane::Render(Kiln::GfxContext& context) {
    if (fillEnabled) {
        context.FillRect(area, fillColour, fillColour.a < 255 ? Kiln::BLEND_ALPHA : Kiln::BLEND_OPAQUE);
    }
    picture.Render(context);
}

void Pane::Place(const Kiln::Rect& newArea) {
    area = newArea;
    picture.SetArea(newArea);
}

} // namespace Echowood::UI
