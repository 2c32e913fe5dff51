#pragma once

#include "kiln/core/RefCounter.h"
#include "kiln/core/SmartPtr.h"
#include "kiln/core/WeakRefCounter.h"
#include "kiln/graphics/GfxContext.h"

#include <cstdint>

namespace Kiln {

// The engine's image: a counted handle on a drawing context, with drawing helpers in pixels.
// Pictures from files, animations, fonts' glyph pictures and the screen are surfaces; the asset
// dictionary shares them and refers to them weakly.
//
// Main thread only.
class Surface : public RefCounter, public WeakRefCounter {
public:
    // A surface over `context` (the screen's, say, to draw into it with these helpers).
    explicit Surface(SmartPtr<GfxContext> context);
    ~Surface() override;

    // A new context of the current device; null when there is no device.
    static SmartPtr<Surface> Create(int kind, int format, int width, int height, int flags = 0,
                                    const Palette* palette = nullptr);

    // The width and height it is drawn at: swapped when the context is shown turned.
    virtual int GetWidth() const;
    virtual int GetHeight() const;
    // Advances by `elapsed` (16.16 seconds); false when an animation that does not loop has
    // ended. A still picture never changes.
    virtual bool Update(int32_t elapsed);
    // Where the current picture is drawn relative to the surface's position (animation frames).
    virtual int GetOffsetX() const { return 0; }
    virtual int GetOffsetY() const { return 0; }

    // The context drawn from and into; null only for an animation without frames.
    GfxContext* GetContext() const { return context.Get(); }

    // The context's own operations.
    void SetClip(const Rect& clip);
    void ResetClip();
    Rect GetClip() const;
    void SetOrigin(const Point& origin);
    Point GetOrigin() const;
    void Clear(const Color& color);
    void FillGradient(const Rect& rect, const Gradient& gradient, int blend);
    void SetAlpha(uint8_t alpha);
    uint8_t GetAlpha() const;
    void SetFilter(int filter);
    int GetFilter() const;
    void UpdatePixels(const void* pixels, const Rect& rect);
    void CopyTo(Surface& image);
    void Flush();

    // Helpers with inclusive corners (x2, y2 are the last pixel covered).
    // The outline, copied (no blending).
    void DrawRect(int x1, int y1, int x2, int y2, const Color& color);
    // Filled; blended when the colour is translucent.
    void FillRect(int x1, int y1, int x2, int y2, const Color& color);
    void DrawLine(int x1, int y1, int x2, int y2, const Color& color);
    // Draws `source` at its own size with its frame offset, copied when it is opaque and
    // blended otherwise.
    void Blit(int x, int y, const Surface& source);
    void Blit(int x, int y, const Surface& source, const Rect& sourceRect);
    // The same tinted with `color` (an alpha-only picture takes the colour, others are
    // multiplied by it), always blended.
    void BlitTinted(int x, int y, const Surface& source, const Rect& sourceRect, const Color& color);

    // Gives the surface a new, empty context of the same kind and format when the size differs.
    void SetSize(int width, int height);

protected:
    Surface() = default;

    SmartPtr<GfxContext> context;
};

} // namespace Kiln
