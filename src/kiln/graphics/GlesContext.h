#pragma once

#include "kiln/graphics/GfxContext.h"
#include "kiln/graphics/GlesDrawer.h"
#include "kiln/graphics/RenderTarget.h"

#include <memory>
#include <vector>

namespace Kiln {

class GlesDevice;

// A drawing context on OpenGL: a texture (kind bit CONTEXT_TEXTURE), a drawer with a render
// target (CONTEXT_DRAWER), or the screen (CONTEXT_SCREEN with a drawer on the window).
// Textures are held at power-of-two sizes; a picture drawn into its own framebuffer is stored
// upside down and read so.
//
// Main thread only.
class GlesContext : public GfxContext {
public:
    // Made by the device (which must be held by a SmartPtr). The screen's size follows the
    // window whatever `width` and `height` say.
    GlesContext(GlesDevice& device, int kind, int format, int width, int height, int flags,
                const Palette* palette);
    ~GlesContext() override;
    GlesContext(const GlesContext&) = delete;
    GlesContext& operator=(const GlesContext&) = delete;

    void GetDescription(ContextDescription& out) const override { out = description; }
    const ContextDescription& GetDescriptionRef() const override { return description; }
    bool IsTurned() const override;

    void SetDither(bool dither) override;
    bool GetDither() const override { return dither; }
    void ResetClip() override;
    void SetClip(const Rect& clip) override;
    Rect GetClip() const override { return clip; }
    void SetOrigin(const Point& point) override { origin = point; }
    Point GetOrigin() const override { return origin; }

    void Flush(bool hard) override;
    void Finish() override;
    void EndDrawing() override;
    bool Begin() override;

    void ClearStencil(int stencil) override;
    void ClearDepthStencil(float depth, int stencil) override;
    void ClearDepth(float depth) override;
    void ClearAll(const Color& color, float depth, int stencil) override;
    void ClearColorDepth(const Color& color, float depth) override;
    void Clear(const Color& color) override;

    void DrawPoint(const Point& point, const Color& color, int blend) override;
    void DrawLine(const Point& from, const Point& to, const Color& color, int blend) override;
    void DrawRect(const Rect& rect, const Color& color, int blend) override;
    void FillGradient(const Rect& rect, const Gradient& gradient, int blend) override;
    void FillRect(const Rect& rect, const Color& color, int blend) override;
    void DrawTexture(const FixedRect& destination, GfxContext& source, const Rect& sourceRect,
                     const BlitOptions& options) override;
    void DrawTexture(const FixedRect& destination, GfxContext& source, const Rect& sourceRect,
                     GfxContext& mask, const Rect& maskRect, const BlitOptions& options) override;
    using GfxContext::DrawTexture;

    void SetAlpha(uint8_t value) override { alpha = value; }
    uint8_t GetAlpha() const override { return alpha; }
    void SetFilter(int filter) override;
    int GetFilter() const override { return filter; }

    void CopyTo(GfxContext& image) override;
    void UpdatePixels(const void* pixels, const Rect& rect) override;
    unsigned GetTexture() override;
    void Present() override;

    // For the device and the drawer.
    RenderTarget* Target() const { return target.get(); }
    // Makes this context's target current and, after a switch, sets its state up again.
    void MakeCurrent();
    // Draws this context's pending batch.
    void FlushDrawer();
    bool HasPendingDrawing() const { return drawer && !drawer->Empty(); }
    GlesDrawer* Drawer() const { return drawer.get(); }
    // Called by the drawer when a new batch starts drawing into this picture.
    void BeforeChange(const GlesDrawer* except);
    // Uploads pixels kept by KeepPixels.
    void UploadKeptPixels();
    bool IsUpsideDown() const { return upsideDown; }
    unsigned TextureName() const { return texture; }

private:
    // Sets the target's viewport, projection, clip and dither in OpenGL.
    void ApplyTargetState();
    // The scissor box of a clip rectangle, in the target's pixels with the origin at the bottom.
    Rect ScissorBox(const Rect& rect) const;
    void AllocateTexture();
    // Uploads `rect` of pixels in the context's format; palettes are expanded.
    void UploadPixels(const uint8_t* pixels, const Rect& rect);
    void ClearBuffers(unsigned mask, const Color& color, float depth, int stencil);
    // Sizes the screen after the window; false without a window.
    bool SizeScreen();
    int Orientation() const;

    // Primitive helpers (GlesContextDraw.cpp).
    GlesVertex MakeVertex(int64_t x16, int64_t y16, const Color& color) const;
    Color VertexColor(const Color& color, int blend) const;
    void AddQuad(const BatchState& state, GlesVertex corners[4]);
    // Texture coordinates of a source rectangle's corners (TL, TR, BL, BR) on `source`.
    static void SourceCoordinates(const GlesContext& source, const Rect& rect, int16_t s[4], int16_t t[4]);
    // The context `source` as a texture this one may draw from, prepared; null otherwise.
    GlesContext* UsableSource(GfxContext& source);

    SmartPtr<GlesDevice> device; // kept alive as long as its contexts
    ContextDescription description;
    Palette palette;
    Rect clip;
    Point origin;
    uint8_t alpha = 255;
    int filter = 0;
    bool dither = true;
    bool scissorOn = false;
    unsigned texture = 0;
    bool upsideDown = false;
    std::unique_ptr<RenderTarget> target;
    std::unique_ptr<GlesDrawer> drawer;
    std::vector<uint8_t> keptPixels; // KeepPixels: the picture in its uploaded form
    bool keptPending = false;        // kept pixels wait for their upload
    int screenPixelsWide = 0;        // the screen's window pixels
    int screenPixelsHigh = 0;
};

} // namespace Kiln
