#pragma once

#include "kiln/core/RefCounter.h"
#include "kiln/core/SmartPtr.h"
#include "kiln/graphics/PixelFormat.h"

namespace Kiln {

class GfxContext;

// Options of the device.
enum DeviceOption : int {
    // Textures keep a copy of their pixels and upload them only when they are drawn from.
    OPTION_KEEP_PIXELS = 0,
};

// What the drawing of one frame cost, for the developer overlay and the benchmarks.
struct DrawStatistics {
    int drawCalls = 0;        // glDrawArrays
    int indexedDrawCalls = 0; // glDrawElements
    int vertices = 0;
    int indices = 0;
    int points = 0;
    int lines = 0;
    int triangles = 0;
    int textureSwitches = 0; // a batch drawn with another texture than the batch before it
    int targetSwitches = 0;  // drawing moved to another render target
};

// The graphics device: makes drawing contexts and owns what they share. One device exists;
// the application creates it after the window and keeps it in its globals, and whoever makes
// contexts finds it through Current().
//
// Main thread only.
class GfxDevice : public RefCounter {
public:
    GfxDevice();
    ~GfxDevice() override;

    // The device that exists (the latest made), or null.
    static GfxDevice* Current();

    // Codes 1, 2, 3, 5 and 7 are supported; others are not.
    virtual bool QuerySupport(int code) const;
    // A drawing context of `kind` (ContextKind bits), `format` (PixelFormat), `width` ×
    // `height` pixels (-1 for the screen: the window's size). `palette` is used by the palette
    // formats. A format outside 0 to 9 is fatal: "GlesContext: Wrong pixel format".
    virtual SmartPtr<GfxContext> CreateContext(int kind, int format, int width, int height, int flags,
                                               const Palette* palette) = 0;
    // Option 0 is KeepPixels; other options are refused (false).
    virtual bool SetOption(int id, int value);
    virtual bool GetOption(int id, int& value) const;
    bool KeepPixels() const { return keepPixels; }

    // The window's size in window pixels; false while there is no window.
    virtual bool GetScreenSize(int& width, int& height) const = 0;

    // The orientation code (1, 2, 4, 8) the screen's picture is turned by.
    int GetOrientation() const { return orientation; }
    void SetOrientation(int code);

    // The counts since the last EndFrame, and those of the frame before.
    DrawStatistics& Statistics() { return current; }
    const DrawStatistics& LastFrame() const { return lastFrame; }
    // Called when the screen is presented.
    void EndFrame();

private:
    bool keepPixels = false;
    int orientation = 1;
    DrawStatistics current;
    DrawStatistics lastFrame;
};

} // namespace Kiln
