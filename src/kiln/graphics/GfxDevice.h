#pragma once

#include "kiln/core/RefCounter.h"
#include "kiln/core/SmartPtr.h"

namespace Kiln {

class GfxContext;

// The graphics device: the window's OpenGL context and the drawing contexts made on it. One
// exists, held by the application globals. So far it serves the screen alone; images and
// offscreen targets grow here.
class GfxDevice : public RefCounter {
public:
    GfxDevice() = default;
    ~GfxDevice() override = default;

    // A new drawing context for the window. Its size follows the window.
    SmartPtr<GfxContext> CreateScreenContext();

    // The window's size in pixels; false while there is no video surface.
    bool GetScreenSize(int& width, int& height) const;

    // Shows the frame drawn into the window.
    void Present();
};

} // namespace Kiln
