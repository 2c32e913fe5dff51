#pragma once

#include "kiln/core/String.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Kiln {

// An animation file: XML whose root (of any name) has the attributes
//   loop    "yes", "no", "1", "0", "true" or "false" (default no)
//   script  the path of a Lua script that takes over the timing (optional)
// and, in document order, `frame` children with the attributes
//   image   the picture's path
//   time    the frame's duration in milliseconds ("%i", kept to 16 bits, signed)
//   x, y    the frame's offset in pixels (default 0)
struct AnimationDescription {
    struct Frame {
        NarrowString image;
        int32_t duration = 0; // 16.16 seconds: milliseconds × 65536 / 1000
        int x = 0;
        int y = 0;
    };

    // More frames than any animation of the game has; a damaged file stops being read there.
    static constexpr size_t kMaxFrames = 1024;

    bool loop = false;
    NarrowString script;
    std::vector<Frame> frames;

    // The signature: the first 19 bytes are `<?xml version="1.0"`.
    static bool HasSignature(const uint8_t* data, size_t size);
    // Reads the description; false when the text is not well-formed XML or has no root. Frames
    // without an image are skipped.
    static bool Parse(const char* text, size_t size, AnimationDescription& out);
};

} // namespace Kiln
