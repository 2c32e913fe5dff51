/*
 * Convenience blits that each become one DrawTexture call: they fill BlitOptions from their
 * arguments, with defaults for the rest, and give the destination in 16.16 fixed-point pixels.
 * Forms taking a point take the drawn size from the source rectangle, and forms without a source
 * rectangle use the whole source. BlitRotated is the only one that places its image by centre and
 * sets a pivot.
 */
#include "kiln/graphics/GfxContext.h"

namespace Kiln {

namespace {

Rect Whole(const GfxContext& source) {
    return {0, 0, source.GetWidth(), source.GetHeight()};
}

} // namespace

// Opaque only when the source's surface alpha is 255 and its pixel format has no alpha channel, so
// a fully opaque source is copied without blending; anything else is alpha-blended.
int GfxContext::PlainBlend(const GfxContext& source) {
    return source.GetAlpha() == 255 && !Pixels::HasAlpha(source.GetFormat()) ? BLEND_OPAQUE : BLEND_ALPHA;
}

void GfxContext::BlitRotated(const Point& center, GfxContext& source, int32_t angle, int32_t scale,
                             int transform, int blend) {
    int width = source.GetWidth();
    int height = source.GetHeight();
    // The shown width and height swap for the odd transforms; the centre stays where it is.
    bool swapped = transform >= 0 && transform < kTransformCount && transform % 2 == 1;
    int64_t shownWidth = int64_t{swapped ? height : width} << 16;
    int64_t shownHeight = int64_t{swapped ? width : height} << 16;
    // The destination keeps the unswapped size, because the transform does the swap itself; e.g. a
    // 40×20 source with transform 1 centred at (100, 100) is shown 20×40, starting at 90, 80, with
    // a pivot of (10, 20) pixels in 16.16.
    FixedRect destination{static_cast<int32_t>((int64_t{center.x} << 16) - shownWidth / 2),
                          static_cast<int32_t>((int64_t{center.y} << 16) - shownHeight / 2),
                          width * kFixedOne, height * kFixedOne};
    BlitOptions options;
    options.transform = transform;
    options.blend = blend;
    options.angle = angle;
    options.scale = scale;
    options.pivot = {static_cast<int32_t>(shownWidth / 2), static_cast<int32_t>(shownHeight / 2)};
    DrawTexture(destination, source, Whole(source), options);
}

void GfxContext::Blit(const Point& at, GfxContext& source, int blend, const Color& color) {
    Blit(at, source, Whole(source), blend, color);
}

void GfxContext::Blit(const Point& at, GfxContext& source, const Rect& sourceRect, int blend,
                      const Color& color) {
    // The destination takes the source rectangle's size, so this form never scales.
    Blit(Rect{at.x, at.y, sourceRect.width, sourceRect.height}, source, sourceRect, blend, color);
}

void GfxContext::Blit(const Rect& destination, GfxContext& source, int blend, const Color& color) {
    Blit(destination, source, Whole(source), blend, color);
}

void GfxContext::Blit(const Rect& destination, GfxContext& source, const Rect& sourceRect, int blend,
                      const Color& color) {
    BlitOptions options;
    options.blend = blend;
    options.color = color;
    DrawTexture(FixedRect::FromPixels(destination), source, sourceRect, options);
}

void GfxContext::BlitTransformed(const Point& at, GfxContext& source, int transform, int blend,
                                 const Color& color) {
    BlitOptions options;
    options.transform = transform;
    options.blend = blend;
    options.color = color;
    DrawTexture(FixedRect::FromPixels({at.x, at.y, source.GetWidth(), source.GetHeight()}), source,
                Whole(source), options);
}

} // namespace Kiln
