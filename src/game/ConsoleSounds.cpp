/*
 * Plays one interface sound when the developer console opens and another when it closes.
 */
#include "game/ConsoleSounds.h"

#include "ui/InterfaceIds.h"

namespace Echowood {

void ConsoleSounds::OnConsoleOpened() {
    player.SetUiSfx(UI::InterfaceSound(u"ui_sfx/console_open"));
}

void ConsoleSounds::OnConsoleClosed() {
    player.SetUiSfx(UI::InterfaceSound(u"ui_sfx/console_close"));
}

} // namespace Echowood
