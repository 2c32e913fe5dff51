#pragma once

namespace Kiln {

// Where a drawing context's drawing lands: the window, or (for a picture that is drawn into)
// an offscreen framebuffer object whose colour buffer is the context's own texture. All targets
// live on the window's one OpenGL context.
struct RenderTarget {
    bool offscreen = false;
    unsigned framebuffer = 0; // the framebuffer object; 0 is the window
    int width = 0;            // the buffer's size in pixels
    int height = 0;
};

// Offscreen surface types of a device. This platform draws pictures through framebuffer
// objects; the other two types are kept for their codes.
enum OffscreenType : int {
    OFFSCREEN_NONE = 0,
    OFFSCREEN_PBUFFER = 1,
    OFFSCREEN_PIXMAP = 2,
    OFFSCREEN_FRAMEBUFFER = 3,
};

} // namespace Kiln
