/*
 * Test support for the drawing tests. One process-wide window, held in a function-local static, is
 * opened on first use and reused while its size and scale stay the same; any change rebuilds its
 * device and screen context. OpenWindow begins every frame cleared to opaque black. ReadPixel
 * draws pending work first and reads back through glReadPixels with the y axis turned top-down.
 * CloseWindow releases the context before the device and shuts SDL down, so the next OpenWindow
 * starts over. The image helpers upload pixels into contexts of the current device, and LogLines
 * redirects engine logging while it lives.
 */
#include "GlWindow.h"

#include "kiln/graphics/GlesContext.h"

#include <GL/glew.h>
#include <SDL/SDL.h>
#include <gtest/gtest.h>

#include <ostream>

namespace GraphicsTest {

namespace {

Window& TheWindow() {
    static Window window;
    return window;
}

// Shared by OpenWindow and CloseWindow, so SDL_Init runs once until CloseWindow pairs it with
// SDL_Quit.
bool sdlStarted = false;

} // namespace

Window& OpenWindow(int width, int height, int scale) {
    Window& window = TheWindow();
    if (!sdlStarted) {
        // An X server that resets when its last client leaves (Xvfb without -noreset) refuses
        // connections for a moment: try for a few seconds before giving up.
        for (int attempt = 0; attempt < 60 && !sdlStarted; ++attempt) {
            // At most 60 tries 50 ms apart, about three seconds in all.
            sdlStarted = SDL_Init(SDL_INIT_VIDEO) == 0;
            if (!sdlStarted) {
                SDL_Delay(50);
            }
        }
        if (!sdlStarted) {
            ADD_FAILURE() << "no display for the drawing tests: " << SDL_GetError();
            // The test is marked failed, but the window is still returned, possibly without a
            // device or screen.
            return window;
        }
    }
    // Reuse depends on size, device presence and scale. Reopening at the same size with scale 2
    // instead of 1 rebuilds both device and screen.
    if (window.width != width || window.height != height || !window.device ||
        window.device->GetScreenScale() != scale) {
        if (!SDL_SetVideoMode(width, height, 0, SDL_OPENGL)) {
            ADD_FAILURE() << "cannot open an OpenGL window: " << SDL_GetError();
            return window;
        }
        // The old screen context is released before its device is replaced.
        window.screen.Reset();
        window.device = Kiln::MakeShared<Kiln::GlxDevice>(scale);
        window.device->InvalidateState();
        window.screen =
            window.device->CreateContext(Kiln::kScreenKind, Kiln::PIXEL_RGB565, -1, -1, 0, nullptr);
        window.width = width;
        window.height = height;
    }
    window.device->SetOrientation(1);
    window.screen->Begin();
    window.screen->Clear({0, 0, 0, 255});
    return window;
}

void CloseWindow() {
    Window& window = TheWindow();
    window.screen.Reset();
    window.device.Reset();
    // Zero sizes force the next OpenWindow to rebuild even at a size used before.
    window.width = window.height = 0;
    if (sdlStarted) {
        SDL_Quit();
        sdlStarted = false;
    }
}

Kiln::Color ReadPixel(Kiln::GfxContext& context, int x, int y) {
    auto& gles = dynamic_cast<Kiln::GlesContext&>(context);
    gles.Flush(false);
    gles.MakeCurrent();
    int height = gles.GetHeight();
    // For the screen, the SDL surface height is used, because its reads are in window pixels
    // rather than the context's own height.
    if (gles.GetDescriptionRef().kind & Kiln::CONTEXT_SCREEN) {
        height = SDL_GetVideoSurface()->h;
    }
    uint8_t pixel[4] = {0, 0, 0, 0};
    // OpenGL counts rows from the bottom, so y is flipped: with a height of 100, y 0 reads row 99.
    glReadPixels(x, height - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    return {pixel[0], pixel[1], pixel[2], pixel[3]};
}

Kiln::SmartPtr<Kiln::GfxContext> MakeImage(int format, int width, int height,
                                           const std::vector<uint8_t>& rows, const Kiln::Palette* palette) {
    Kiln::SmartPtr<Kiln::GfxContext> image =
        Kiln::GfxDevice::Current()->CreateContext(Kiln::kImageKind, format, width, height, 0, palette);
    image->UpdatePixels(rows.data(), {0, 0, width, height});
    return image;
}

Kiln::SmartPtr<Kiln::GfxContext> MakeRgbaImage(int width, int height,
                                               const std::vector<Kiln::Color>& pixels) {
    std::vector<uint8_t> rows;
    for (const Kiln::Color& color : pixels) {
        // Four bytes per colour in r, g, b, a order; `pixels` is expected to hold width × height
        // colours.
        rows.insert(rows.end(), {color.r, color.g, color.b, color.a});
    }
    return MakeImage(Kiln::PIXEL_RGBA, width, height, rows);
}

LogLines::LogLines() {
    // Echo is turned off before this object becomes the sink, so captured lines stay off standard
    // error.
    Kiln::SetLogEcho(false);
    Kiln::SetConsoleSink(this);
    Kiln::SetConsoleLogging(true);
}

LogLines::~LogLines() {
    // Undoes the constructor's steps in reverse order, restoring echo last.
    Kiln::SetConsoleSink(nullptr);
    Kiln::SetConsoleLogging(false);
    Kiln::SetLogEcho(true);
}

int LogLines::Count(const std::string& text) const {
    int count = 0;
    for (const std::string& line : lines) {
        // Counts lines, not occurrences: a line containing `text` twice counts once.
        count += line.find(text) != std::string::npos ? 1 : 0;
    }
    return count;
}

} // namespace GraphicsTest

namespace Kiln {

void PrintTo(const Color& color, std::ostream* out) {
    *out << "(" << int{color.r} << ", " << int{color.g} << ", " << int{color.b} << ", " << int{color.a}
         << ")";
}

} // namespace Kiln
