#pragma once

#include "kiln/core/RefCounter.h"
#include "kiln/core/SmartPtr.h"

namespace Kiln {

class DisplaySurface;
class GfxContext;

// The size the game lays its screens out in, and how many window pixels stand for one of its
// pixels (1, or 2 with -x2).
struct WindowLayout {
    int width = 768;
    int height = 1024;
    int scale = 1;
};

// Orientation codes: portrait, landscape, portrait upside down, landscape the other way.
enum Orientation : int {
    ORIENTATION_PORTRAIT = 1,
    ORIENTATION_LANDSCAPE = 2,
    ORIENTATION_PORTRAIT_UPSIDE_DOWN = 4,
    ORIENTATION_LANDSCAPE_OTHER_WAY = 8,
};

// Stands for the window at one video mode; a new display is made whenever the mode changes.
class Display : public RefCounter {
public:
    Display(int screenWidth, int screenHeight) : width(screenWidth), height(screenHeight) {}
    ~Display() override = default;

    // Asks for the window to turn; true when the code is one the display supports.
    virtual bool SetOrientation(int code) = 0;
    virtual int GetOrientation() const = 0;
    // A mask of orientation codes.
    virtual int GetSupportedOrientations() const = 0;

    // The screen surface, made on first use; null without a graphics device (and for displays
    // that draw nothing).
    virtual DisplaySurface* GetSurface() { return nullptr; }
    // The context a frame is drawn into (the screen surface's), or null when there is none.
    virtual SmartPtr<GfxContext> GetFrameContext() = 0;

    // The window's size in pixels.
    int GetWidth() const { return width; }
    int GetHeight() const { return height; }

private:
    int width;
    int height;
};

} // namespace Kiln
