#pragma once

#include "ui/screens/FramedScreen.h"

namespace Echowood::UI {

// The credits over their own music: their text is read after the title while, after a pause, the
// credits picture rises from the bottom, passes through and leaves at the top. Once the picture
// has gone, the pause after it has passed and the reading has ended, the screen returns to the
// main menu by itself. The help key says what the screen is; any other key, and any touch,
// returns to the main menu at once.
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
