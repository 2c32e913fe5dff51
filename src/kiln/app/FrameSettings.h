#pragma once

#include "kiln/graphics/Display.h"

#include <cstdint>

namespace Kiln {

// Process-wide settings of the application frame. The entry fills `window` from the command
// line before the application exists; the developer overlay changes `timeSkew`.
struct FrameSettings {
    WindowLayout window;      // logical window size and scale; the window is size × scale pixels
    int32_t timeSkew = 65536; // 16.16 factor applied to every frame time
};

FrameSettings& GetFrameSettings();

} // namespace Kiln
