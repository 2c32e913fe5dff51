#pragma once

#include "logic/PlayViews.h"
#include "ui/PaneTitle.h"

namespace Echowood::UI {

// The play screen's title bar: the name of the plot node the player is in, set by the play
// manager.
class PlayScreenPaneTitle : public PaneTitle, public Logic::TitleView {
public:
    // `titleFont` is one of the interface's fonts, which outlive the pane.
    PlayScreenPaneTitle(const Kiln::Color& colour, FontInfo& titleFont);

    // Replaces the text only when it differs, so the label is not typeset again for nothing.
    void SetText(const Kiln::WideString& newText) override;
};

} // namespace Echowood::UI
