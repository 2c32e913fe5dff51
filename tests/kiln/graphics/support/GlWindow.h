#pragma once

#include "kiln/core/Log.h"
#include "kiln/core/SmartPtr.h"
#include "kiln/graphics/GfxContext.h"
#include "kiln/graphics/GlxDevice.h"

#include <string>
#include <vector>

namespace GraphicsTest {

// The test window: an SDL OpenGL window on the X display, its device and screen context.
struct Window {
    Kiln::SmartPtr<Kiln::GlxDevice> device;
    Kiln::SmartPtr<Kiln::GfxContext> screen;
    int width = 0; // window pixels
    int height = 0;
};

// Opens the window (or gives it the new size) with a device of `scale` window pixels per
// screen pixel, and begins a frame on the screen cleared to black. Fails the test when there
// is no display.
Window& OpenWindow(int width, int height, int scale = 1);
// Closes the window and SDL; the next OpenWindow starts afresh.
void CloseWindow();

// The colour at (x, y) of what `context` drew, in its framebuffer's pixels counted from the
// top left (for the screen: window pixels of the back buffer). Pending drawing is drawn first.
Kiln::Color ReadPixel(Kiln::GfxContext& context, int x, int y);

// A picture (kind 2) of `width` × `height` from packed rows in `format`.
Kiln::SmartPtr<Kiln::GfxContext> MakeImage(int format, int width, int height,
                                           const std::vector<uint8_t>& rows,
                                           const Kiln::Palette* palette = nullptr);
// An RGBA picture from one colour per pixel, row by row.
Kiln::SmartPtr<Kiln::GfxContext> MakeRgbaImage(int width, int height, const std::vector<Kiln::Color>& pixels);

// Collects the engine's log lines while it lives and keeps them off standard error.
class LogLines : public Kiln::ConsoleSink {
public:
    LogLines();
    ~LogLines() override;
    void AppendLine(const Kiln::NarrowString& line) override { lines.push_back(line); }
    // How many lines contain `text`.
    int Count(const std::string& text) const;

    std::vector<std::string> lines;
};

} // namespace GraphicsTest

// Colours print as "(r, g, b, a)" in failures.
namespace Kiln {
void PrintTo(const Color& color, std::ostream* out);
}
