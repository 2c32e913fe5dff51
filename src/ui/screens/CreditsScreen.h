#pragma once

#include "ui/screens/FramedScreen.h"

namespace Echowood::UI {

// The credits over their own music: after a pause the credits picture rises from the bottom,
// passes through and leaves at the top; then, after another pause, the screen stays empty. Any
// key or touch returns to the main menu.
class CreditsScreen : public FramedScreen {
public:
    explicit CreditsScreen(UIManager& manager);

    void CreateContent(const Kiln::Rect& area) override;
    void OnKeyDown(int key) override;
    void OnTouchDown(int x, int y) override;

    // Where the picture's top lies below the top of the content, in pixels.
    float PictureTop() const;
};

} // namespace Echowood::UI
