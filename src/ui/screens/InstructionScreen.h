#pragma once

#include "ui/screens/FramedScreen.h"

namespace Echowood::UI {

class PaneScroll;

// The instructions: a tall picture of text, starting at its top, with a scroll bar and arrows
// along the right edge. Up and down scroll it by a line ("line" of "res/xml/instruction.xml")
// with "ui_sfx/scroll", or with the end's ding where there is no more; a key held on goes on at
// the settings' velocity until released or at an end. A drag moves the picture, and a drag let
// go keeps moving and slows down. "Instruction_screen/dialog" is said after the title; the
// repeat key says it again, the help key says the screen's help. Back, and also select, return
// to where the player came from.
class InstructionScreen : public FramedScreen {
public:
    explicit InstructionScreen(UIManager& manager);

    void CreateContent(const Kiln::Rect& area) override;
    void OnKeyUp(int key) override;
    void OnTouchMove(int x, int y) override;
    AppStateId BackTarget() const override;
    bool HandleScreenKey(int key, AppStateId& targetState) override;

    // How far the picture has scrolled up, in pixels, and how far it can.
    float ScrollPosition() const;
    float LastScrollPosition() const;
    const PaneScroll& Scroll() const;
    // Where the picture is seen, left of the scroll bar's strip.
    const Kiln::Rect& PictureArea() const;
};

} // namespace Echowood::UI
