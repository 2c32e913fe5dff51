/*
 * Fixed-point helpers for drawing quads. They turn radians into degrees, look up sine and cosine
 * in a table, and give the corner order of the 16 blit transforms. They also compute the on-screen
 * corners of a scaled and turned blit and the triangle layout of gradient fills. Angles and
 * positions are 16.16; DestinationCorners relies on SinCos, which relies on ToDegrees and the
 * lazily built sine table.
 */
#include "kiln/graphics/QuadGeometry.h"

#include <array>
#include <cmath>
#include <utility>

namespace Kiln::QuadGeometry {

namespace {

constexpr int64_t kPi = 205887; // pi in 16.16
constexpr int64_t kFullTurn = int64_t{360} << 16;

// sin of every whole degree in 16.16; entry 360 repeats entry 0 so that interpolation at 359.x
// needs no wrap.
const std::array<int32_t, 361>& SineTable() {
    // Built once on first use as a function-local static. For example, entry 30 is 32768 (sin 30°
    // = 0.5) and entry 90 is 65536.
    static const std::array<int32_t, 361> table = [] {
        std::array<int32_t, 361> values{};
        for (int degree = 0; degree <= 360; ++degree) {
            values[degree] = static_cast<int32_t>(std::lround(std::sin(degree * M_PI / 180.0) * 65536.0));
        }
        return values;
    }();
    return table;
}

int32_t Interpolate(const std::array<int32_t, 361>& table, int64_t degrees) {
    // whole stays within 0 to 359 because degrees is below 360 << 16, so whole + 1 reaches entry
    // 360 at most. The step to the next entry is scaled by the 16-bit fraction, so 30.5° lands
    // halfway between entries 30 and 31.
    int whole = static_cast<int>(degrees >> 16);
    int64_t fraction = degrees & 0xFFFF;
    return static_cast<int32_t>(table[whole] + ((table[whole + 1] - table[whole]) * fraction >> 16));
}

// Per transform: the source corner shown at TL, TR, BL, BR.
constexpr int kSourceCorners[8][4] = {
    {TOP_LEFT, TOP_RIGHT, BOTTOM_LEFT, BOTTOM_RIGHT}, // 0, 14 unchanged
    {BOTTOM_LEFT, TOP_LEFT, BOTTOM_RIGHT, TOP_RIGHT}, // 1, 15 turned 90° clockwise
    {BOTTOM_RIGHT, BOTTOM_LEFT, TOP_RIGHT, TOP_LEFT}, // 2, 12 turned 180°
    {TOP_RIGHT, BOTTOM_RIGHT, TOP_LEFT, BOTTOM_LEFT}, // 3, 13 turned 90° counter-clockwise
    {TOP_RIGHT, TOP_LEFT, BOTTOM_RIGHT, BOTTOM_LEFT}, // 4, 10 mirrored left to right
    {BOTTOM_RIGHT, TOP_RIGHT, BOTTOM_LEFT, TOP_LEFT}, // 5, 11 mirrored across the rising diagonal
    {BOTTOM_LEFT, BOTTOM_RIGHT, TOP_LEFT, TOP_RIGHT}, // 6, 8 mirrored top to bottom
    {TOP_LEFT, BOTTOM_LEFT, TOP_RIGHT, BOTTOM_RIGHT}, // 7, 9 mirrored across the falling diagonal
};
// Transforms 8 to 15 as the row of the table above.
constexpr int kUpperTransforms[8] = {6, 7, 4, 5, 2, 3, 0, 1};

} // namespace

int32_t ToDegrees(int32_t angle) {
    // Computes angle * 180 / pi with both factors in 16.16, multiplying first in 64 bits. An angle
    // of 205887 (pi) gives 180 << 16.
    int64_t degrees = int64_t{angle} * 180 * 65536 / kPi;
    degrees %= kFullTurn;
    // % keeps the sign of a negative angle, so -pi/2 comes out near -90° and is lifted to near
    // 270°.
    if (degrees < 0) {
        degrees += kFullTurn;
    }
    return static_cast<int32_t>(degrees);
}

void SinCos(int32_t angle, int32_t& sine, int32_t& cosine) {
    const auto& table = SineTable();
    int64_t degrees = ToDegrees(angle);
    sine = Interpolate(table, degrees);
    // Cosine is read as the sine a quarter turn on. For 300°, the lookup is at 390 - 360 = 30°,
    // which gives 0.5.
    int64_t quarterOn = degrees + (int64_t{90} << 16);
    if (quarterOn >= kFullTurn) {
        quarterOn -= kFullTurn;
    }
    cosine = Interpolate(table, quarterOn);
}

const int* SourceCorners(int transform) {
    if (transform < 0 || transform >= kTransformCount) {
        transform = 0;
    }
    // Transforms 8 to 15 reuse rows through kUpperTransforms; for example, 8 reads row 6 and 13
    // reads row 3.
    return kSourceCorners[transform < 8 ? transform : kUpperTransforms[transform - 8]];
}

void DestinationCorners(const FixedRect& destination, const BlitOptions& options, WidePoint corners[4]) {
    int64_t width = destination.width;
    int64_t height = destination.height;
    // Every odd transform maps to an odd row, which is a quarter turn or a diagonal mirror, so its
    // sides swap. An out-of-range transform keeps them, matching SourceCorners' fallback to 0.
    if (options.transform >= 0 && options.transform < kTransformCount && options.transform % 2 == 1) {
        std::swap(width, height);
    }
    int64_t left = destination.x;
    int64_t top = destination.y;
    corners[TOP_LEFT] = {left, top};
    corners[TOP_RIGHT] = {left + width, top};
    corners[BOTTOM_LEFT] = {left, top + height};
    corners[BOTTOM_RIGHT] = {left + width, top + height};
    // With no turn and a scale of 1.0, the corners stay exact and skip the rounding of the loop.
    if (options.angle == 0 && options.scale == kFixedOne) {
        return;
    }
    int32_t sine = 0;
    int32_t cosine = kFixedOne;
    if (options.angle != 0) {
        SinCos(options.angle, sine, cosine);
    }
    int64_t pivotX = left + options.pivot.x;
    int64_t pivotY = top + options.pivot.y;
    for (int i = 0; i < 4; ++i) {
        int64_t x = (corners[i].x - pivotX) * options.scale >> 16;
        int64_t y = (corners[i].y - pivotY) * options.scale >> 16;
        // Example at 90° (sine 1.0, cosine 0): a corner 10 pixels right of the pivot moves to 10
        // pixels below it, which is clockwise with y pointing down.
        corners[i].x = pivotX + ((x * cosine - y * sine) >> 16);
        corners[i].y = pivotY + ((x * sine + y * cosine) >> 16);
    }
}

bool ShapeOfGradient(int type, GradientShape& shape) {
    switch (type) {
    case 0:
        shape = {{0, 1, 0, 1, 0}, false, false};
        return true;
    case 1:
        shape = {{0, 0, 1, 1, 0}, false, false};
        return true;
    case 2:
        shape = {{0, 1, 1, 2, 0}, false, false};
        return true;
    case 3:
        shape = {{1, 0, 2, 1, 0}, true, false};
        return true;
    case 4:
        shape = {{0, 1, 3, 2, 4}, false, true};
        return true;
    default:
        return false;
    }
}

} // namespace Kiln::QuadGeometry
