/*
 * Makes every item except the Back item announce itself as a story dialog, whatever mode the
 * caller passes.
 */
#include "ui/MenuGroup.h"

#include "ui/UiSounds.h"

namespace Echowood::UI {

void MenuGroup::Announce(bool interrupt, int /*mode*/) {
    const MenuItem* item = SelectedItem();
    Menu::Announce(interrupt, item && item->label == UiSounds::kBackLabel ? 0 : 1);
}

} // namespace Echowood::UI
