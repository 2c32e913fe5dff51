#include "kiln/graphics/GfxContext.h"

#include "kiln/graphics/GfxDevice.h"

#include <GL/gl.h>

namespace Kiln {

GfxContext::GfxContext(GfxDevice* owner) : device(owner) {}

bool GfxContext::Begin() {
    if (!device || !device->GetScreenSize(width, height)) {
        return false;
    }
    glViewport(0, 0, width, height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, width, height, 0, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    return true;
}

void GfxContext::Clear(const Color& color) {
    glClearColor(color.r / 255.0f, color.g / 255.0f, color.b / 255.0f, color.a / 255.0f);
    glClear(GL_COLOR_BUFFER_BIT);
}

void GfxContext::Present() {
    glFlush();
    device->Present();
}

} // namespace Kiln
