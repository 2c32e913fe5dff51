#pragma once

#include <cstdint>

namespace Kiln {

// A position in pixels; the origin is the top left.
struct Point {
    int x = 0;
    int y = 0;
    bool operator==(const Point&) const = default;
};

// x, y, width, height in pixels.
struct Rect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const Rect&) const = default;
};

// Four bytes R, G, B, A, as every drawing operation takes them.
struct Color {
    unsigned char r = 0;
    unsigned char g = 0;
    unsigned char b = 0;
    unsigned char a = 255;
    bool operator==(const Color&) const = default;
};

inline constexpr Color kWhite{255, 255, 255, 255};

// 16.16 fixed point: 65536 is one pixel, one second, one radian or a factor of 1.
inline constexpr int32_t kFixedOne = 65536;

// A position in 16.16 fixed-point pixels.
struct FixedPoint {
    int32_t x = 0;
    int32_t y = 0;
    bool operator==(const FixedPoint&) const = default;
};

// x, y, width, height in 16.16 fixed-point pixels.
struct FixedRect {
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
    bool operator==(const FixedRect&) const = default;

    static FixedRect FromPixels(const Rect& rect) {
        return {rect.x * kFixedOne, rect.y * kFixedOne, rect.width * kFixedOne, rect.height * kFixedOne};
    }
};

} // namespace Kiln
