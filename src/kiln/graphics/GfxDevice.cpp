#include "kiln/graphics/GfxDevice.h"

#include "kiln/graphics/GfxContext.h"

#include <SDL/SDL.h>

namespace Kiln {

SmartPtr<GfxContext> GfxDevice::CreateScreenContext() {
    return MakeShared<GfxContext>(this);
}

bool GfxDevice::GetScreenSize(int& width, int& height) const {
    const SDL_Surface* surface = SDL_GetVideoSurface();
    if (!surface) {
        return false;
    }
    width = surface->w;
    height = surface->h;
    return true;
}

void GfxDevice::Present() {
    SDL_GL_SwapBuffers();
}

} // namespace Kiln
