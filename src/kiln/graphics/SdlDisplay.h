#pragma once

#include "kiln/graphics/Display.h"
#include "kiln/graphics/DisplaySurface.h"
#include "kiln/graphics/GfxContext.h"
#include "kiln/graphics/GfxDevice.h"

namespace Kiln {

// The SDL window. A change of orientation is asked for by pushing a resize event: the main loop
// then sets the new video mode and makes a new display, so this one never changes size.
class SdlDisplay : public Display {
public:
    // `width` and `height` are the window's pixels; `layout` gives the portrait size the
    // orientations turn between and the scale.
    SdlDisplay(GfxDevice* device, int screenWidth, int screenHeight, const WindowLayout& layout);
    ~SdlDisplay() override = default;

    // Portrait asks for the layout's size times the scale unless the window is already as wide
    // or as high as the layout; landscape asks for the turned size when the window has exactly
    // the layout's size. Other codes are refused. The code is kept in either case.
    bool SetOrientation(int code) override;
    int GetOrientation() const override { return orientation; }
    // Portrait and landscape.
    int GetSupportedOrientations() const override { return ORIENTATION_PORTRAIT | ORIENTATION_LANDSCAPE; }

    DisplaySurface* GetSurface() override;
    SmartPtr<GfxContext> GetFrameContext() override;

private:
    SmartPtr<GfxDevice> device;
    SmartPtr<DisplaySurface> screen;
    WindowLayout layout;
    int orientation;
};

} // namespace Kiln
