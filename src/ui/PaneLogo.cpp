/*
 * Loads the logo picture and sets the pane's height to it.
 */
#include "ui/PaneLogo.h"

namespace Echowood::UI {

void PaneLogo::Initialize() {
    picture.Load(pictureFile);
    Place({area.x, area.y, area.width, picture.Height()});
}

} // namespace Echowood::UI
