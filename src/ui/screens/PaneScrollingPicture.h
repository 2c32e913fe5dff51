#pragma once

#include "kiln/core/String.h"
#include "ui/Pane.h"
#include "ui/UiPicture.h"

namespace Echowood::UI {

// How a scrolling picture is shown, from "res/xml/instruction.xml" or "res/xml/credits.xml":
// child elements of the root `velocity` (int, pixels per second), `line` (int, pixels a key
// press scrolls: a line of the picture's text; the instructions only), `delay_intro` and
// `delay_outro` (float seconds; the credits only) and `image` (the picture, under "res/").
struct ScrollSettings {
    int velocity = 50;
    int line = 40;
    float delayIntro = 1;
    float delayOutro = 1;
    Kiln::NarrowString picture; // a virtual path; empty when the file names none

    // A missing file is reported by the existence check and leaves the defaults, without
    // picture; so does a file that is not well-formed, reported as such. A velocity below 1 pixel per second
    // (which would never move) becomes the default, as does a line below 1 pixel.
    static ScrollSettings Read(const Kiln::NarrowString& file, bool withDelays);
};

// A picture taller than its pane seen through it, moved vertically: `Top` is where the
// picture's top edge lies below the pane's top (negative once it has scrolled up). Centred
// horizontally; nothing is drawn outside the pane.
class PaneScrollingPicture : public Pane {
public:
    void Load(const Kiln::NarrowString& file);
    void Render(Kiln::GfxContext& context) override;
    void SetArea(const Kiln::Rect& newArea) override;

    void SetTop(float newTop);
    float Top() const { return top; }
    int PictureHeight() const { return shown.Height(); }
    // The lowest `Top` at which the picture still fills the pane from its top (0 for a picture
    // no taller than the pane).
    float LowestFillingTop() const;

private:
    void Place();

    UiPicture shown{UiPicture::Horizontal::Centre, UiPicture::Vertical::Top};
    float top = 0;
};

} // namespace Echowood::UI
