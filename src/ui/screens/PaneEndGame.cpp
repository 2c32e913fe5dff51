#include "ui/screens/PaneEndGame.h"

#include "Dirs.h"

namespace Echowood::UI {

PaneEndGame::PaneEndGame() {
    picture.SetAlignment(4, 2);
}

void PaneEndGame::SetEnding(const Kiln::NarrowString& pictureName, bool tryAgain) {
    picture.Load(RES_ROOT + Dirs::GetPath(pictureName, 5));
    skippable = tryAgain;
}

} // namespace Echowood::UI
