#pragma once

#include "kiln/core/String.h"
#include "logic/ID.h"
#include "ui/UniversalScreen.h"

namespace Echowood::UI {

// The pictures of a screen: screens outside the game ("_a") and inside it ("_b") each have their
// own logo, title and hotkeys bars, background and menu rows.
enum class Look { OutOfGame, InGame };

// RES_ROOT + "res/images/backgrounds/<name>_a.png" or "..._b.png".
Kiln::NarrowString BackgroundPicture(Look look, const char* name);
// The menu rows: RES_ROOT + "res/images/menu/normal_menu_item_a.png" and the highlighted one.
Kiln::NarrowString NormalRowPicture(Look look);
Kiln::NarrowString HighlightedRowPicture(Look look);

// Which bars a screen has besides the logo, which every menu screen has.
enum Bars : int { LogoOnly = 0, TitleBar = 1, HotkeysBar = 2 };

// A menu screen: the logo bar and, as asked, the title bar (its text the catalogue text of the
// title label) and the hotkeys bar with the Back hotkey; the background of its look. Out of the
// game a screen plays `music`; in the game it keeps the story's music and ambience.
class FramedScreen : public UniversalScreen {
public:
    FramedScreen(UIManager& manager, Look look, int bars, const Logic::ID& spokenTitle, const Logic::ID& help,
                 const Logic::ID& uiMusic);

    Look GetLook() const { return look; }

private:
    Look look;
};

} // namespace Echowood::UI
