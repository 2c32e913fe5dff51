#include "game/ConsoleSounds.h"

namespace Echowood {

void ConsoleSounds::OnConsoleOpened() {
    player.SetUiSfx(Logic::ID(u"ui_sfx/console_open"));
}

void ConsoleSounds::OnConsoleClosed() {
    player.SetUiSfx(Logic::ID(u"ui_sfx/console_close"));
}

} // namespace Echowood
