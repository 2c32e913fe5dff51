// The primitives of GlesContext: points, lines, rectangles, gradients and blits, turned into
// vertices for the drawer.

#include "kiln/graphics/GlesContext.h"
#include "kiln/graphics/GlesDevice.h"
#include "kiln/graphics/QuadGeometry.h"

#include <GL/glew.h>

#include <algorithm>
#include <bit>

namespace Kiln {

namespace {

// Two triangles over four corners given in the order top-left, top-right, bottom-left,
// bottom-right (as FillRect builds them): 0-1-2 and 1-2-3, sharing the diagonal from top-right to
// bottom-left.
constexpr uint16_t kQuadIndices[6] = {0, 1, 2, 1, 2, 3};

// Saturates instead of wrapping: 40000 becomes 32767 and -40000 becomes -32768.
int16_t ClampShort(int64_t value) {
    return static_cast<int16_t>(std::clamp<int64_t>(value, INT16_MIN, INT16_MAX));
}

// A pixel coordinate in 1/16384 of a power-of-two texture side.
int16_t TextureUnits(int64_t pixels, int textureSide) {
    // For a power-of-two side, countr_zero is its log2, so shifting by 14 minus that maps the full
    // side to 16384. For example, side 256 gives shift 6, so pixel 128 becomes 8192 (half the
    // texture). Sides above 16384 give a negative shift and shift right instead. A side of 0 or
    // less counts as 1.
    int shift = 14 - std::countr_zero(static_cast<unsigned>(std::max(textureSide, 1)));
    return ClampShort(shift >= 0 ? pixels << shift : pixels >> -shift);
}

} // namespace

// Only the premultiplied mode, whose blend adds the source unscaled (see GlesDevice::UseBlend),
// needs the colour channels scaled by alpha first. Other modes keep the colour as given.
Color GlesContext::VertexColor(const Color& color, int blend) const {
    if (blend != BLEND_PREMULTIPLIED) {
        return color;
    }
    auto premultiply = [&](unsigned char channel) {
        // The division truncates: r = 200 with a = 128 gives 25600 / 255 = 100.
        return static_cast<unsigned char>(unsigned{channel} * color.a / 255);
    };
    return {premultiply(color.r), premultiply(color.g), premultiply(color.b), color.a};
}

GlesVertex GlesContext::MakeVertex(int64_t x16, int64_t y16, const Color& color) const {
    // 16.16 pixels to 12.4, the origin added. Positions beyond ±2048 pixels do not fit a vertex
    // and are held at its limits.
    GlesVertex vertex;
    // Example: x = 10 pixels (10 << 16) with origin.x = 5 gives (15 << 16) >> 12 = 240, which is
    // 15 pixels in sixteenths.
    vertex.x = ClampShort((x16 + (int64_t{origin.x} << 16)) >> 12);
    vertex.y = ClampShort((y16 + (int64_t{origin.y} << 16)) >> 12);
    vertex.r = color.r;
    vertex.g = color.g;
    vertex.b = color.b;
    vertex.a = color.a;
    return vertex;
}

// Callers pass an indexed state, since GlesDrawer::Add drops the indices of a non-indexed one.
void GlesContext::AddQuad(const BatchState& state, GlesVertex corners[4]) {
    drawer->Add(state, corners, 4, kQuadIndices, 6);
}

// Without a drawer nothing is drawn. Consecutive points with the same blend gather into one
// non-indexed GL_POINTS batch.
void GlesContext::DrawPoint(const Point& point, const Color& color, int blend) {
    if (!drawer) {
        return;
    }
    GlesVertex vertex = MakeVertex(int64_t{point.x} << 16, int64_t{point.y} << 16, VertexColor(color, blend));
    drawer->Add({GL_POINTS, blend, 0, 0, false}, &vertex, 1, nullptr, 0);
}

void GlesContext::DrawLine(const Point& from, const Point& to, const Color& color, int blend) {
    if (!drawer) {
        return;
    }
    Color vertexColor = VertexColor(color, blend);
    GlesVertex ends[2] = {MakeVertex(int64_t{from.x} << 16, int64_t{from.y} << 16, vertexColor),
                          MakeVertex(int64_t{to.x} << 16, int64_t{to.y} << 16, vertexColor)};
    drawer->Add({GL_LINES, blend, 0, 0, false}, ends, 2, nullptr, 0);
}

// The far edges sit on the last pixel inside the rectangle, so the outline stays within it: x = 10
// with width 4 puts the lines at 10 and 13. Empty or negative sizes draw nothing.
void GlesContext::DrawRect(const Rect& rect, const Color& color, int blend) {
    if (!drawer || rect.width <= 0 || rect.height <= 0) {
        return;
    }
    Color vertexColor = VertexColor(color, blend);
    int64_t left = int64_t{rect.x} << 16;
    int64_t top = int64_t{rect.y} << 16;
    int64_t right = (int64_t{rect.x} + rect.width - 1) << 16;
    int64_t bottom = (int64_t{rect.y} + rect.height - 1) << 16;
    GlesVertex topLeft = MakeVertex(left, top, vertexColor);
    GlesVertex topRight = MakeVertex(right, top, vertexColor);
    GlesVertex bottomLeft = MakeVertex(left, bottom, vertexColor);
    GlesVertex bottomRight = MakeVertex(right, bottom, vertexColor);
    // Four separate segments (pairs of vertices) for GL_LINES, going round top, right, bottom and
    // left.
    GlesVertex lines[8] = {topLeft,     topRight,   topRight,   bottomRight,
                           bottomRight, bottomLeft, bottomLeft, topLeft};
    drawer->Add({GL_LINES, blend, 0, 0, false}, lines, 8, nullptr, 0);
}

void GlesContext::FillRect(const Rect& rect, const Color& color, int blend) {
    if (!drawer || rect.width <= 0 || rect.height <= 0) {
        return;
    }
    Color vertexColor = VertexColor(color, blend);
    int64_t left = int64_t{rect.x} << 16;
    int64_t top = int64_t{rect.y} << 16;
    // Unlike DrawRect, the edges go one past the last pixel because triangles cover the area
    // between them: x = 10 with width 4 spans 10 to 14, filling pixels 10 through 13.
    int64_t right = left + (int64_t{rect.width} << 16);
    int64_t bottom = top + (int64_t{rect.height} << 16);
    GlesVertex corners[4] = {MakeVertex(left, top, vertexColor), MakeVertex(right, top, vertexColor),
                             MakeVertex(left, bottom, vertexColor), MakeVertex(right, bottom, vertexColor)};
    AddQuad({GL_TRIANGLES, blend, 0, 0, true}, corners);
}

void GlesContext::FillGradient(const Rect& rect, const Gradient& gradient, int blend) {
    // Declared before the check because ShapeOfGradient fills it in. A gradient type it rejects
    // draws nothing.
    QuadGeometry::GradientShape shape;
    if (!drawer || rect.width <= 0 || rect.height <= 0 ||
        !QuadGeometry::ShapeOfGradient(gradient.type, shape)) {
        return;
    }
    int64_t left = int64_t{rect.x} << 16;
    int64_t top = int64_t{rect.y} << 16;
    int64_t right = left + (int64_t{rect.width} << 16);
    int64_t bottom = top + (int64_t{rect.height} << 16);
    // The fifth vertex is the centre, used only by the fan: left 0 and right 100 pixels put it at
    // 50.
    int64_t xs[5] = {left, right, left, right, (left + right) / 2};
    int64_t ys[5] = {top, top, bottom, bottom, (top + bottom) / 2};
    GlesVertex vertices[5];
    for (int i = 0; i < 5; ++i) {
        // The shape picks, for each of the five vertices, which gradient colour it carries. Colour
        // is then interpolated across each triangle.
        vertices[i] = MakeVertex(xs[i], ys[i], VertexColor(gradient.colors[shape.cornerColors[i]], blend));
    }
    // Which diagonal splits the quad changes how the corner colours blend. Rising shares edge 1-2
    // (top-right to bottom-left), falling shares edge 0-3 (top-left to bottom-right). The fan
    // makes four triangles meeting at the centre vertex 4.
    static constexpr uint16_t kSplitRising[6] = {0, 1, 2, 1, 2, 3};
    static constexpr uint16_t kSplitFalling[6] = {0, 1, 3, 0, 2, 3};
    static constexpr uint16_t kFan[12] = {0, 1, 4, 1, 3, 4, 3, 2, 4, 2, 0, 4};
    BatchState state{GL_TRIANGLES, blend, 0, 0, true};
    if (shape.fan) {
        drawer->Add(state, vertices, 5, kFan, 12);
    } else {
        // The split passes only the first four vertices, so the centre is not sent.
        drawer->Add(state, vertices, 4, shape.splitFalling ? kSplitFalling : kSplitRising, 6);
    }
}

GlesContext* GlesContext::UsableSource(GfxContext& source) {
    // A context of another kind fails the cast and yields null. So does one without a texture, and
    // the callers then draw nothing.
    auto* gles = dynamic_cast<GlesContext*>(&source);
    // Drawing a picture into itself would read what is being written.
    if (!gles || gles == this || gles->texture == 0) {
        return nullptr;
    }
    // Brings the source's texture up to date before a batch reads from it.
    device->PrepareTexture(*gles);
    return gles;
}

// Turns the source rectangle's pixel edges into texture units for each corner, scaled by the
// texture's (power-of-two) size rather than the context's.
void GlesContext::SourceCoordinates(const GlesContext& source, const Rect& rect, int16_t s[4], int16_t t[4]) {
    const ContextDescription& from = source.description;
    int64_t left = rect.x;
    int64_t right = int64_t{rect.x} + rect.width;
    int64_t top = rect.y;
    int64_t bottom = int64_t{rect.y} + rect.height;
    // Rows are counted from the other edge: with height 100, a rectangle at y = 10 and height 20
    // gets top 90 and bottom 70.
    if (source.upsideDown) {
        top = from.height - top;
        bottom = from.height - bottom;
    }
    using QuadGeometry::BOTTOM_LEFT, QuadGeometry::BOTTOM_RIGHT, QuadGeometry::TOP_LEFT,
        QuadGeometry::TOP_RIGHT;
    s[TOP_LEFT] = s[BOTTOM_LEFT] = TextureUnits(left, from.textureWidth);
    s[TOP_RIGHT] = s[BOTTOM_RIGHT] = TextureUnits(right, from.textureWidth);
    t[TOP_LEFT] = t[TOP_RIGHT] = TextureUnits(top, from.textureHeight);
    t[BOTTOM_LEFT] = t[BOTTOM_RIGHT] = TextureUnits(bottom, from.textureHeight);
}

void GlesContext::DrawTexture(const FixedRect& destination, GfxContext& source, const Rect& sourceRect,
                              const BlitOptions& options) {
    // Only a zero width or height is rejected here.
    if (!drawer || destination.width == 0 || destination.height == 0) {
        return;
    }
    GlesContext* from = UsableSource(source);
    if (!from) {
        return;
    }
    Color color = options.color;
    // An opaque tint takes the source picture's own alpha; any other alpha is used as given.
    if (color.a == 255) {
        color.a = from->alpha;
    }
    color = VertexColor(color, options.blend);
    QuadGeometry::WidePoint corners[4];
    QuadGeometry::DestinationCorners(destination, options, corners);
    int16_t s[4];
    int16_t t[4];
    SourceCoordinates(*from, sourceRect, s, t);
    // The transform is applied by permuting which source corner each destination corner shows,
    // while the destination corners stay in place.
    const int* shown = QuadGeometry::SourceCorners(options.transform);
    GlesVertex vertices[4];
    for (int i = 0; i < 4; ++i) {
        vertices[i] = MakeVertex(corners[i].x, corners[i].y, color);
        vertices[i].s0 = s[shown[i]];
        vertices[i].t0 = t[shown[i]];
    }
    AddQuad({GL_TRIANGLES, options.blend, from->texture, 0, true}, vertices);
}

void GlesContext::DrawTexture(const FixedRect& destination, GfxContext& source, const Rect& sourceRect,
                              GfxContext& mask, const Rect& maskRect, const BlitOptions& options) {
    if (!drawer || destination.width == 0 || destination.height == 0) {
        return;
    }
    GlesContext* from = UsableSource(source);
    // Multitexture is checked first so that the mask is not prepared when it cannot be used.
    GlesContext* through = GlesDevice::HasMultitexture() ? UsableSource(mask) : nullptr;
    if (!from) {
        return;
    }
    if (!through) {
        // Without a usable mask, the picture is drawn unmasked.
        DrawTexture(destination, source, sourceRect, options);
        return;
    }
    Color color = options.color;
    if (color.a == 255) {
        color.a = from->alpha;
    }
    color = VertexColor(color, options.blend);
    QuadGeometry::WidePoint corners[4];
    QuadGeometry::DestinationCorners(destination, options, corners);
    int16_t s[4];
    int16_t t[4];
    int16_t maskS[4];
    int16_t maskT[4];
    SourceCoordinates(*from, sourceRect, s, t);
    // The mask has its own rectangle and texture size, so mask and source need not match.
    SourceCoordinates(*through, maskRect, maskS, maskT);
    const int* shown = QuadGeometry::SourceCorners(options.transform);
    GlesVertex vertices[4];
    for (int i = 0; i < 4; ++i) {
        vertices[i] = MakeVertex(corners[i].x, corners[i].y, color);
        vertices[i].s0 = s[shown[i]];
        vertices[i].t0 = t[shown[i]];
        // The same corner permutation applies, so the mask turns with the picture.
        vertices[i].s1 = maskS[shown[i]];
        vertices[i].t1 = maskT[shown[i]];
    }
    // On unit 1 the combiner set in SetUpFixedState keeps unit 0's colour and takes alpha from the
    // mask.
    AddQuad({GL_TRIANGLES, options.blend, from->texture, through->texture, true}, vertices);
}

} // namespace Kiln
