/*
 * Loads the ending picture from the resource root and records whether this ending offers a second
 * try.
 */
#include "ui/screens/PaneEndGame.h"

#include "Dirs.h"

namespace Echowood::UI {

PaneEndGame::PaneEndGame() {
    picture.SetAlignment(UiPicture::Horizontal::Centre, UiPicture::Vertical::Top);
}

void PaneEndGame::SetEnding(const Kiln::NarrowString& pictureName, bool tryAgain) {
    picture.Load(RES_ROOT + Dirs::GetPath(pictureName, 5));
    skippable = tryAgain;
}

} // namespace Echowood::UI
