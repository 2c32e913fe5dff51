/*
 * Builds the frame shared by menu screens. The picture paths pick the "_a" or "_b" set by look.
 * The constructor stores the title, help and music labels, then sets the background and logo, plus
 * the title and hotkeys bars chosen by the bars bitmask.
 */
#include "ui/screens/FramedScreen.h"

#include "Dirs.h"
#include "ui/PaneHotkeys.h"
#include "ui/UIManager.h"

namespace Echowood::UI {

namespace {

const char* Suffix(Look look) {
    return look == Look::InGame ? "_b.png" : "_a.png";
}

} // namespace

Kiln::NarrowString BackgroundPicture(Look look, const char* name) {
    return RES_ROOT + "res/images/backgrounds/" + name + Suffix(look);
}

Kiln::NarrowString NormalRowPicture(Look look) {
    return RES_ROOT + "res/images/menu/normal_menu_item" + Suffix(look);
}

Kiln::NarrowString HighlightedRowPicture(Look look) {
    return RES_ROOT + "res/images/menu/highlighted_menu_item" + Suffix(look);
}

FramedScreen::FramedScreen(UIManager& owner, Look screenLook, int bars, const Logic::ID& spokenTitle,
                           const Logic::ID& help, const Logic::ID& uiMusic)
    : UniversalScreen(owner), look(screenLook) {
    titleLabel = spokenTitle;
    helpLabel = help;
    music = uiMusic;
    // In-game screens keep the story's music rather than switching to `music`.
    keepsMusic = look == Look::InGame;
    SetBackground(BackgroundPicture(look, "background"));
    SetLogo(BackgroundPicture(look, "logo"));
    // `bars` is a bitmask: TitleBar | HotkeysBar (3) gives both bars, and LogoOnly (0) gives
    // neither.
    if (bars & TitleBar) {
        const UiFonts::ColourRole colour =
            look == Look::InGame ? UiFonts::TITLE_B_COLOUR : UiFonts::TITLE_A_COLOUR;
        SetTitle(BackgroundPicture(look, "title"), owner.GetFonts().Colour(colour),
                 Kiln::Text::Alignment::Centre);
    }
    if (bars & HotkeysBar) {
        // Two hotkey slots stay empty, so Back is the only hotkey offered.
        SetHotkeys(BackgroundPicture(look, "softkeys"), PaneHotkeys::None, PaneHotkeys::None,
                   PaneHotkeys::Back);
    }
}

} // namespace Echowood::UI
