/*
 * Puts a Surface over a shared GfxContext. Each drawing or state call goes to the context when
 * there is one and does nothing otherwise, and getters then return 0, an empty rect or alpha 255.
 * Sizes follow the context's turned state. The pixel helpers turn inclusive corners into width and
 * height and pick a blend mode from the colour's alpha, and SetSize swaps in a freshly made
 * context.
 */
#include "kiln/graphics/Surface.h"

#include "kiln/graphics/GfxDevice.h"

namespace Kiln {

Surface::Surface(SmartPtr<GfxContext> drawingContext) : context(std::move(drawingContext)) {}

Surface::~Surface() = default;

SmartPtr<Surface> Surface::Create(int kind, int format, int width, int height, int flags,
                                  const Palette* palette) {
    // A null device, or a CreateContext that returns null, gives a null surface.
    GfxDevice* device = GfxDevice::Current();
    if (!device) {
        return nullptr;
    }
    SmartPtr<GfxContext> made = device->CreateContext(kind, format, width, height, flags, palette);
    return made ? MakeShared<Surface>(made) : nullptr;
}

int Surface::GetWidth() const {
    if (!context) {
        return 0;
    }
    // A turned context is shown on its side, so its stored height is the width it is drawn at.
    return context->IsTurned() ? context->GetHeight() : context->GetWidth();
}

int Surface::GetHeight() const {
    if (!context) {
        return 0;
    }
    return context->IsTurned() ? context->GetWidth() : context->GetHeight();
}

bool Surface::Update(int32_t) {
    // The base surface has nothing to advance and always reports true.
    return true;
}

void Surface::SetClip(const Rect& clip) {
    if (context) {
        context->SetClip(clip);
    }
}

void Surface::ResetClip() {
    if (context) {
        context->ResetClip();
    }
}

Rect Surface::GetClip() const {
    return context ? context->GetClip() : Rect{};
}

void Surface::SetOrigin(const Point& origin) {
    if (context) {
        context->SetOrigin(origin);
    }
}

Point Surface::GetOrigin() const {
    return context ? context->GetOrigin() : Point{};
}

void Surface::Clear(const Color& color) {
    if (context) {
        context->Clear(color);
    }
}

void Surface::FillGradient(const Rect& rect, const Gradient& gradient, int blend) {
    if (context) {
        context->FillGradient(rect, gradient, blend);
    }
}

void Surface::SetAlpha(uint8_t alpha) {
    if (context) {
        context->SetAlpha(alpha);
    }
}

uint8_t Surface::GetAlpha() const {
    return context ? context->GetAlpha() : 255;
}

void Surface::SetFilter(int filter) {
    if (context) {
        context->SetFilter(filter);
    }
}

int Surface::GetFilter() const {
    return context ? context->GetFilter() : 0;
}

void Surface::UpdatePixels(const void* pixels, const Rect& rect) {
    if (context) {
        context->UpdatePixels(pixels, rect);
    }
}

void Surface::CopyTo(Surface& image) {
    if (context && image.context) {
        context->CopyTo(*image.context);
    }
}

void Surface::Flush() {
    if (context) {
        context->Flush(false);
    }
}

void Surface::DrawRect(int x1, int y1, int x2, int y2, const Color& color) {
    if (context) {
        // Inclusive corners: (2, 3) to (5, 3) give a rect 4 wide and 1 high.
        context->DrawRect({x1, y1, x2 - x1 + 1, y2 - y1 + 1}, color, BLEND_OPAQUE);
    }
}

void Surface::FillRect(int x1, int y1, int x2, int y2, const Color& color) {
    if (context) {
        // Any alpha below 255 blends; a colour with alpha 255 is written as is.
        context->FillRect({x1, y1, x2 - x1 + 1, y2 - y1 + 1}, color,
                          color.a < 255 ? BLEND_ALPHA : BLEND_OPAQUE);
    }
}

void Surface::DrawLine(int x1, int y1, int x2, int y2, const Color& color) {
    if (context) {
        context->DrawLine({x1, y1}, {x2, y2}, color, color.a < 255 ? BLEND_ALPHA : BLEND_OPAQUE);
    }
}

void Surface::Blit(int x, int y, const Surface& source) {
    // The whole-source rect uses the drawn size, which is swapped for a turned context.
    Blit(x, y, source, {0, 0, source.GetWidth(), source.GetHeight()});
}

void Surface::Blit(int x, int y, const Surface& source, const Rect& sourceRect) {
    if (!context || !source.context) {
        return;
    }
    // The source's frame offset shifts the destination point.
    context->Blit(Point{x + source.GetOffsetX(), y + source.GetOffsetY()}, *source.context, sourceRect,
                  GfxContext::PlainBlend(*source.context));
}

void Surface::BlitTinted(int x, int y, const Surface& source, const Rect& sourceRect, const Color& color) {
    if (!context || !source.context) {
        return;
    }
    context->Blit(Point{x + source.GetOffsetX(), y + source.GetOffsetY()}, *source.context, sourceRect,
                  BLEND_ALPHA, color);
}

void Surface::SetSize(int width, int height) {
    GfxDevice* device = GfxDevice::Current();
    // The check uses the context's stored size, not the turned size that GetWidth returns. Equal
    // sizes, a missing context or a missing device leave the surface untouched.
    if (!context || !device || (context->GetWidth() == width && context->GetHeight() == height)) {
        return;
    }
    ContextDescription description;
    context->GetDescription(description);
    // The new context keeps the kind, format and flags, but gets no palette and none of the old
    // pixels.
    SmartPtr<GfxContext> resized = device->CreateContext(description.kind, description.format, width, height,
                                                         description.flags, nullptr);
    // If creation fails, the old context and size remain.
    if (resized) {
        context = resized;
    }
}

} // namespace Kiln
