#pragma once

#include "kiln/graphics/Surface.h"

namespace Kiln {

class GfxDevice;

// The screen as a surface: a context of the window (kind 5, RGB 5-6-5), as large as the window
// in the game's pixels. The display holds one.
class DisplaySurface : public Surface {
public:
    explicit DisplaySurface(GfxDevice& device);
    ~DisplaySurface() override;
};

} // namespace Kiln
