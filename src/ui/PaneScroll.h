#pragma once

#include "ui/Pane.h"

namespace Echowood::UI {

// A scroll indicator: a bar with a knob that shows which of several pages (or positions) is
// shown. Hidden while there is only one.
class PaneScroll : public Pane {
public:
    explicit PaneScroll(bool horizontal);

    void Render(Kiln::GfxContext& context) override;
    // The bar starts at the pane's start and is centred across it.
    void SetArea(const Kiln::Rect& newArea) override;
    // Shows position `index` of `count`; count 1 or less hides the indicator.
    void SetPosition(int index, int count);

    bool IsVisible() const { return visible; }
    const UiPicture& Bar() const { return bar; }
    const UiPicture& Knob() const { return knob; }

private:
    void PlaceKnob();

    bool visible = false;
    bool horizontal;
    UiPicture bar;
    UiPicture knob;
    int index = 0;
    int count = 0;
};

} // namespace Echowood::UI
