#pragma once

#include "kiln/graphics/Geometry.h"

#include <cstdint>

namespace Kiln {

// How a primitive meets what is already drawn.
enum BlendMode : int {
    BLEND_OPAQUE = 0,          // copy, no blending
    BLEND_ALPHA = 1,           // source alpha over the destination
    BLEND_ADD_ALPHA = 2,       // source × alpha added
    BLEND_ADD = 3,             // source added
    BLEND_MULTIPLY = 4,        // source × destination
    BLEND_DOUBLE_MULTIPLY = 5, // 2 × source × destination
    BLEND_PREMULTIPLIED = 6,   // colours premultiplied by their alpha
};
inline constexpr int kBlendModeCount = 7;

// Which corner of the source each destination corner shows; odd transforms also swap the
// destination's width and height. 8 to 15 repeat 0 to 7 in another order (see QuadGeometry).
enum Transform : int {
    TRANSFORM_NONE = 0,
    TRANSFORM_ROTATE_90 = 1, // turned clockwise
    TRANSFORM_ROTATE_180 = 2,
    TRANSFORM_ROTATE_270 = 3, // turned counter-clockwise
    TRANSFORM_MIRROR_X = 4,   // mirrored left to right
    TRANSFORM_MIRROR_RISING = 5,
    TRANSFORM_MIRROR_Y = 6, // mirrored top to bottom
    TRANSFORM_MIRROR_FALLING = 7,
};
inline constexpr int kTransformCount = 16;

// A gradient fill: the type picks which of the colours colour which corner.
//   0 horizontal: 1 left, 2 right       1 vertical: 1 top, 2 bottom
//   2 falling diagonal: 1 top left, 2 the other two corners, 3 bottom right
//   3 rising diagonal: 1 top right, 2 the other two corners, 3 bottom left
//   4 corners and centre: 1 top left, 2 top right, 3 bottom right, 4 bottom left, 5 centre
struct Gradient {
    int type = 0;
    Color colors[5];
};

// Everything a blit takes besides where and what. The colour tints the source (white leaves
// it alone); an alpha of 255 is replaced by the source's surface alpha. `angle` is in 16.16
// radians, `scale` a 16.16 factor, and `pivot` the point they turn and scale around, in 16.16
// pixels from the destination's top left.
struct BlitOptions {
    int transform = TRANSFORM_NONE;
    int blend = BLEND_ALPHA;
    Color color = kWhite;
    int32_t angle = 0;
    int32_t scale = kFixedOne;
    FixedPoint pivot;
};

} // namespace Kiln
