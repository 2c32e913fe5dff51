#pragma once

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

} // namespace Kiln
