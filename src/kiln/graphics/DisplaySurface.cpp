/*
 * Asks the device for a screen-kind RGB 5-6-5 context, held as this surface's context.
 */
#include "kiln/graphics/DisplaySurface.h"

#include "kiln/graphics/GfxDevice.h"

namespace Kiln {

DisplaySurface::DisplaySurface(GfxDevice& device) {
    context = device.CreateContext(kScreenKind, PIXEL_RGB565, -1, -1, 0, nullptr);
}

DisplaySurface::~DisplaySurface() = default;

} // namespace Kiln
