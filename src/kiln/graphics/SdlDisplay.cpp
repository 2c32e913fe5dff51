/*
 * Runs the SDL window display. Orientation changes are asked for by pushing SDL_VIDEORESIZE
 * events, and the display surface over the graphics device is made on first request and shared
 * afterwards.
 */
#include "kiln/graphics/SdlDisplay.h"

#include "kiln/graphics/GfxContext.h"
#include "kiln/graphics/GfxDevice.h"

#include <SDL/SDL.h>

namespace Kiln {

namespace {

void RequestWindowSize(int width, int height) {
    // The event is zeroed so every field but the type and size is 0. The size is in window pixels,
    // that is, the layout size times its scale.
    SDL_Event event{};
    event.type = SDL_VIDEORESIZE;
    event.resize.w = width;
    event.resize.h = height;
    SDL_PushEvent(&event);
}

} // namespace

// A square window starts as portrait; only a window wider than it is high starts as landscape.
SdlDisplay::SdlDisplay(GfxDevice* graphicsDevice, int screenWidth, int screenHeight,
                       const WindowLayout& windowLayout)
    : Display(screenWidth, screenHeight), device(graphicsDevice), layout(windowLayout),
      orientation(screenWidth > screenHeight ? ORIENTATION_LANDSCAPE : ORIENTATION_PORTRAIT) {}

bool SdlDisplay::SetOrientation(int code) {
    orientation = code;
    switch (code) {
    case ORIENTATION_PORTRAIT:
        if (GetWidth() != layout.width && GetHeight() != layout.height) {
            RequestWindowSize(layout.width * layout.scale, layout.height * layout.scale);
        }
        return true;
    case ORIENTATION_LANDSCAPE:
        if (GetWidth() == layout.width && GetHeight() == layout.height) {
            RequestWindowSize(layout.height * layout.scale, layout.width * layout.scale);
        }
        return true;
    default:
        return false;
    }
}

DisplaySurface* SdlDisplay::GetSurface() {
    // Made on the first call and kept. Without a device, every call returns null.
    if (!screen && device) {
        screen = MakeShared<DisplaySurface>(*device);
    }
    return screen.Get();
}

SmartPtr<GfxContext> SdlDisplay::GetFrameContext() {
    DisplaySurface* surface = GetSurface();
    return surface ? SmartPtr<GfxContext>(surface->GetContext()) : nullptr;
}

} // namespace Kiln
