#pragma once

#include "kiln/graphics/DrawTypes.h"

#include <cstdint>

namespace Kiln::QuadGeometry {

// Corners of a quad in the order the drawer sends them: top left, top right, bottom left,
// bottom right; drawn as the triangles (0, 1, 2) and (1, 2, 3).
enum Corner : int { TOP_LEFT = 0, TOP_RIGHT = 1, BOTTOM_LEFT = 2, BOTTOM_RIGHT = 3 };

// A corner position in 16.16 pixels, wide enough that scaling and turning never wraps.
struct WidePoint {
    int64_t x = 0;
    int64_t y = 0;
};

// A 16.16 angle in radians as 16.16 degrees in [0, 360). Pi is taken as 205887 / 65536.
int32_t ToDegrees(int32_t angle);

// Sine and cosine (16.16) of a 16.16 angle in radians, looked up in a table of whole degrees
// and interpolated linearly across the fraction of a degree.
void SinCos(int32_t angle, int32_t& sine, int32_t& cosine);

// For a transform 0 to 15, the source corner that each destination corner shows, indexed by
// destination corner. Transforms outside the range count as 0.
const int* SourceCorners(int transform);

// The destination corners of a blit: the rectangle's width and height swap for odd transforms;
// then, unless the angle is 0 and the scale 1.0, each corner relative to the pivot is scaled and
// turned (a positive angle turns clockwise on screen).
void DestinationCorners(const FixedRect& destination, const BlitOptions& options, WidePoint corners[4]);

// For a gradient type 0 to 4, the colour index (0 based) at each corner (TL, TR, BL, BR) and
// the centre, whether the quad is split along the top-left to bottom-right diagonal (types 2 to 4
// of the table differ only in type 3), and whether it is four triangles about the centre.
struct GradientShape {
    int cornerColors[5];
    bool splitFalling; // triangles (0, 1, 3) and (0, 2, 3) instead of (0, 1, 2) and (1, 2, 3)
    bool fan;          // four triangles meeting at the centre (vertex 4)
};
// False for an unknown type.
bool ShapeOfGradient(int type, GradientShape& shape);

} // namespace Kiln::QuadGeometry
