/*
 * Builds the play screen's title bar: centred text on its own background picture, starting empty,
 * typeset again only when the text changes.
 */
#include "ui/play/PlayScreenPaneTitle.h"

#include "Dirs.h"

namespace Echowood::UI {

PlayScreenPaneTitle::PlayScreenPaneTitle(const Kiln::Color& colour, FontInfo& titleFont)
    : PaneTitle(RES_ROOT + "res/images/backgrounds/title_b.png", Kiln::WideString(), colour,
                Kiln::Text::Alignment::Centre, &titleFont) {}

void PlayScreenPaneTitle::SetText(const Kiln::WideString& newText) {
    if (newText != Text()) {
        PaneTitle::SetText(newText);
    }
}

} // namespace Echowood::UI
