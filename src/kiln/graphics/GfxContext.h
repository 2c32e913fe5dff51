#pragma once

#include "kiln/core/RefCounter.h"
#include "kiln/core/SmartPtr.h"
#include "kiln/graphics/Geometry.h"

namespace Kiln {

class GfxDevice;

// A drawing context. So far only the screen's: a frame is Begin, drawing, Present. Drawing is
// in window pixels with the origin at the top left.
class GfxContext : public RefCounter {
public:
    explicit GfxContext(GfxDevice* device);
    ~GfxContext() override = default;

    // Prepares the context for a frame: viewport and projection over the whole window. False
    // when there is nothing to draw into.
    bool Begin();
    // Fills the whole context with one colour.
    void Clear(const Color& color);
    // Shows what was drawn since Begin.
    void Present();

    int GetWidth() const { return width; }
    int GetHeight() const { return height; }

private:
    SmartPtr<GfxDevice> device;
    int width = 0;
    int height = 0;
};

} // namespace Kiln
