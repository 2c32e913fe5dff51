#pragma once

#include "kiln/core/RefCounter.h"
#include "kiln/core/SmartPtr.h"
#include "kiln/graphics/DrawTypes.h"
#include "kiln/graphics/Geometry.h"
#include "kiln/graphics/PixelFormat.h"

#include <cstdint>

namespace Kiln {

// Kinds of drawing context, a set of bits.
enum ContextKind : int {
    CONTEXT_DRAWER = 1,  // can be drawn into
    CONTEXT_TEXTURE = 2, // can be drawn from
    CONTEXT_SCREEN = 4,  // the window
};
inline constexpr int kImageKind = CONTEXT_TEXTURE;                   // a picture loaded from a file
inline constexpr int kCanvasKind = CONTEXT_DRAWER | CONTEXT_TEXTURE; // a picture that is drawn into
inline constexpr int kScreenKind = CONTEXT_DRAWER | CONTEXT_SCREEN;

// What a context was made of. Width and height are its pixels (for the screen: the window's,
// in the game's pixels, that is window pixels divided by the scale); the texture size is the
// power of two OpenGL holds it in.
struct ContextDescription {
    int kind = 0;
    int format = PIXEL_RGBA;
    int width = 0;
    int height = 0;
    int textureWidth = 0;
    int textureHeight = 0;
    int flags = 0; // as given at creation, kept for SetSize
};

// A drawing context: a picture that can be drawn into (the screen, a canvas), drawn from (an
// image), or both. Everything is in pixels with the origin at the top left; drawing is batched
// and reaches OpenGL when a batch ends (Flush, a state change, a full batch, Present).
//
// Main thread only.
class GfxContext : public RefCounter {
public:
    ~GfxContext() override = default;

    virtual void GetDescription(ContextDescription& out) const = 0;
    virtual const ContextDescription& GetDescriptionRef() const = 0;
    int GetWidth() const { return GetDescriptionRef().width; }
    int GetHeight() const { return GetDescriptionRef().height; }
    int GetFormat() const { return GetDescriptionRef().format; }
    // True when the picture is shown turned by 90° or 270° (the screen in a landscape
    // orientation): its width and height then swap places for whoever draws into it.
    virtual bool IsTurned() const = 0;

    virtual void SetDither(bool dither) = 0;
    virtual bool GetDither() const = 0;

    // Drawing is cut to the clip rectangle; ResetClip makes it the whole context again.
    virtual void ResetClip() = 0;
    // A rectangle that covers the whole context is the same as ResetClip.
    virtual void SetClip(const Rect& clip) = 0;
    virtual Rect GetClip() const = 0;

    // A point added to every position drawn.
    virtual void SetOrigin(const Point& origin) = 0;
    virtual Point GetOrigin() const = 0;

    // Draws the pending batch; `hard` also hands OpenGL's queue to the driver.
    virtual void Flush(bool hard) = 0;
    // Draws the pending batch and waits for OpenGL to finish.
    virtual void Finish() = 0;
    // Ends drawing into the context so that its picture can be drawn from.
    virtual void EndDrawing() = 0;
    // Starts drawing into the context: viewport, projection, no clip. False when it cannot be
    // drawn into (no window, or not a drawer).
    virtual bool Begin() = 0;

    virtual void ClearStencil(int stencil) = 0;
    virtual void ClearDepthStencil(float depth, int stencil) = 0;
    virtual void ClearDepth(float depth) = 0;
    virtual void ClearAll(const Color& color, float depth, int stencil) = 0;
    virtual void ClearColorDepth(const Color& color, float depth) = 0;
    // Fills the colour buffer (within the clip) with one colour.
    virtual void Clear(const Color& color) = 0;

    virtual void DrawPoint(const Point& point, const Color& color, int blend) = 0;
    virtual void DrawLine(const Point& from, const Point& to, const Color& color, int blend) = 0;
    // The outline through the corners (x, y) and (x + w - 1, y + h - 1).
    virtual void DrawRect(const Rect& rect, const Color& color, int blend) = 0;
    virtual void FillGradient(const Rect& rect, const Gradient& gradient, int blend) = 0;
    virtual void FillRect(const Rect& rect, const Color& color, int blend) = 0;

    // The general blit: `sourceRect` of `source` drawn into `destination` (16.16 pixels, before
    // the transform swaps width and height), with the options' transform, blend, tint, angle,
    // scale and pivot. A source that cannot be drawn from draws nothing.
    virtual void DrawTexture(const FixedRect& destination, GfxContext& source, const Rect& sourceRect,
                             const BlitOptions& options) = 0;
    // The same through a mask: the result keeps the source's colour and takes its alpha from
    // `maskRect` of `mask`.
    virtual void DrawTexture(const FixedRect& destination, GfxContext& source, const Rect& sourceRect,
                             GfxContext& mask, const Rect& maskRect, const BlitOptions& options) = 0;
    // The mask laid over the same rectangle as the source.
    void DrawTexture(const FixedRect& destination, GfxContext& source, const Rect& sourceRect,
                     GfxContext& mask, const BlitOptions& options) {
        DrawTexture(destination, source, sourceRect, mask, sourceRect, options);
    }

    // The general blit with a destination in whole pixels.
    void Blit(const Rect& destination, GfxContext& source, const Rect& sourceRect,
              const BlitOptions& options) {
        DrawTexture(FixedRect::FromPixels(destination), source, sourceRect, options);
    }
    void Blit(const Rect& destination, GfxContext& source, const Rect& sourceRect, GfxContext& mask,
              const BlitOptions& options) {
        DrawTexture(FixedRect::FromPixels(destination), source, sourceRect, mask, sourceRect, options);
    }
    // The whole source turned by `angle` and scaled around its centre, which lands on `center`.
    void BlitRotated(const Point& center, GfxContext& source, int32_t angle, int32_t scale, int transform,
                     int blend);

    // Shorthands: the whole source, at its own size, no turn.
    void Blit(const Point& at, GfxContext& source, int blend, const Color& color = kWhite);
    void Blit(const Point& at, GfxContext& source, const Rect& sourceRect, int blend,
              const Color& color = kWhite);
    // Stretched over `destination`.
    void Blit(const Rect& destination, GfxContext& source, int blend, const Color& color = kWhite);
    void Blit(const Rect& destination, GfxContext& source, const Rect& sourceRect, int blend,
              const Color& color = kWhite);
    void BlitTransformed(const Point& at, GfxContext& source, int transform, int blend,
                         const Color& color = kWhite);

    // The blend a plain blit of `source` needs: an opaque copy when the source is fully opaque
    // (surface alpha 255, a format without alpha), otherwise alpha blending.
    static int PlainBlend(const GfxContext& source);

    // The alpha this context is drawn with when a blit's colour is opaque.
    virtual void SetAlpha(uint8_t alpha) = 0;
    virtual uint8_t GetAlpha() const = 0;
    // 0 nearest, 1 linear; both texture filters.
    virtual void SetFilter(int filter) = 0;
    virtual int GetFilter() const = 0;

    // Copies this context's picture into the texture of `image`.
    virtual void CopyTo(GfxContext& image) = 0;
    // Uploads the pixels of `rect` (rows packed, in the context's format); the part outside the
    // context is dropped. With the device's KeepPixels option they are kept until the texture is
    // needed.
    virtual void UpdatePixels(const void* pixels, const Rect& rect) = 0;
    // The OpenGL texture name, up to date; 0 for a context without texture.
    virtual unsigned GetTexture() = 0;
    // Shows what was drawn (the screen) or finishes it (other drawers).
    virtual void Present() = 0;
};

} // namespace Kiln
