#pragma once

#include "ui/Menu.h"

namespace Echowood::UI {

// A menu whose items speak story dialogs rather than interface labels, except its
// "Universal_screen/back" item.
class MenuGroup : public Menu {
public:
    using Menu::Menu;
    // `mode` is decided by the item: 0 for the Back item, 1 (a story dialog) for all others.
    void Announce(bool interrupt, int mode) override;
};

} // namespace Echowood::UI
