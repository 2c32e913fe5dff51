#pragma once

#include "ui/screens/FramedScreen.h"

namespace Echowood::UI {

// The instructions: a tall picture that the player scrolls with up and down (while held) or by
// dragging it, where a drag let go keeps moving and slows down; "Instruction_screen/dialog" is
// said after the title. Back, and also select, return to where the player came from. The help
// key is not taken, so it does not cut the instructions off.
class InstructionScreen : public FramedScreen {
public:
    explicit InstructionScreen(UIManager& manager);

    void CreateContent(const Kiln::Rect& area) override;
    void OnKeyUp(int key) override;
    void OnTouchMove(int x, int y) override;
    int BackTarget() const override;
    bool HandleScreenKey(int key, int& targetState) override;

    // How far the picture has scrolled up, in pixels.
    float ScrollPosition() const;
};

} // namespace Echowood::UI
