/*
 * Default control behaviour limited to its optional background picture: reloading it, drawing it
 * and keeping it sized to the control's area.
 */
#include "ui/UniversalUiControl.h"

namespace Echowood::UI {

void UniversalUiControl::Initialize() {
    if (background) {
        background->Reload();
    }
}

void UniversalUiControl::Render(Kiln::GfxContext& context) {
    if (background) {
        background->Render(context);
    }
}

void UniversalUiControl::SetArea(const Kiln::Rect& newArea) {
    area = newArea;
    if (background) {
        background->SetArea(newArea);
    }
}

} // namespace Echowood::UI
