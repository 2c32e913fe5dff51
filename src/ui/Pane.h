#pragma once

#include "kiln/graphics/Geometry.h"
#include "ui/UiPicture.h"

#include <cstdint>

namespace Kiln {
class GfxContext;
}

namespace Echowood::UI {

// Whether (x, y) lies in `rect` (right and bottom edges excluded).
inline bool Contains(const Kiln::Rect& rect, int x, int y) {
    return x >= rect.x && y >= rect.y && x < rect.x + rect.width && y < rect.y + rect.height;
}

// A rectangular part of a screen that draws a picture, and perhaps text, and may take keys.
// Panes are plain objects owned by the screen or pane that made them. Areas are in window
// pixels.
class Pane {
public:
    Pane() = default;
    virtual ~Pane() = default;
    Pane(const Pane&) = delete;
    Pane& operator=(const Pane&) = delete;

    // The fill (when enabled), then the picture.
    virtual void Render(Kiln::GfxContext& context);
    virtual void OnKeyDown(int /*key*/) {}
    virtual void OnKeyUp(int /*key*/) {}
    // `seconds` since the last update.
    virtual void Update(float /*seconds*/) {}
    // Stores the area and sizes the picture to it; panes with parts lay them out here.
    virtual void SetArea(const Kiln::Rect& newArea) { Place(newArea); }
    // Stores the area and sizes the picture, without any further layout.
    void Place(const Kiln::Rect& newArea);

    const Kiln::Rect& Area() const { return area; }
    UiPicture& Picture() { return picture; }
    const UiPicture& Picture() const { return picture; }
    void SetFill(const Kiln::Color& colour) {
        fillColour = colour;
        fillEnabled = true;
    }
    bool IsFillEnabled() const { return fillEnabled; }

protected:
    UiPicture picture{UiPicture::Horizontal::Centre, UiPicture::Vertical::Centre};
    Kiln::Color fillColour;
    Kiln::Rect area;
    bool fillEnabled = false; // `area` is filled with `fillColour` before the picture is drawn
};

} // namespace Echowood::UI
