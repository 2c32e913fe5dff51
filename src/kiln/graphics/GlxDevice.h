#pragma once

#include "kiln/graphics/GlesDevice.h"

namespace Kiln {

// The device on SDL 1.2's OpenGL window (GLX on X11). SDL makes the window's one OpenGL
// context and swaps its buffers; pictures that are drawn into get framebuffer objects on that
// same context. The window must be open with SDL_OPENGL when the device is made.
class GlxDevice : public GlesDevice {
public:
    // `scale` is the number of window pixels per pixel of the screen context (2 with -x2).
    explicit GlxDevice(int scale);
    ~GlxDevice() override;

    bool GetScreenSize(int& width, int& height) const override;
    int GetScreenScale() const override { return scale; }
    void PresentTarget(RenderTarget& target) override;
    // Checks the framebuffer that is bound; an incomplete one is reported by name under "GLX"
    // as fatal.
    bool CheckError(const char* message, const char* file, int line) override;

protected:
    int OffscreenType() const override;
    bool InitOffscreenTarget(RenderTarget& target, unsigned texture) override;
    void BindTarget(RenderTarget* target) override;
    void DestroyTarget(RenderTarget& target) override;

private:
    int scale;
};

} // namespace Kiln
