/*
 * Turns text into quads once and draws those quads on every call. Plain layouts read one font
 * directly, kerned, with line feeds starting new lines only in MultiLine; typeset layouts come
 * from a Typesetter, and FromQuads takes quads made elsewhere after dropping those without a
 * picture. Sizes come from the box or the quads' extent, and drawing works in 16.16 positions, the
 * shadow pass before the text.
 */
#include "kiln/text/ScreenText.h"

#include "kiln/graphics/GfxContext.h"
#include "kiln/graphics/PixelFormat.h"
#include "kiln/text/FontEx.h"
#include "kiln/text/RichString.h"
#include "kiln/text/Typesetter.h"

#include <algorithm>
#include <climits>

namespace Kiln {

namespace {

// Positions are summed in 64 bits and clamped here, so huge advances or offsets stick at the int32
// limits instead of wrapping.
int32_t Saturate(int64_t value) {
    return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

// Quads of `text` in `font`, kerned; with `multiLine`, a line feed starts a new line below.
std::vector<GlyphQuad> LayOutPlain(const FontEx& font, const Color& colour, const WideString& text,
                                   bool multiLine) {
    std::vector<GlyphQuad> quads;
    // A usable font has glyphs, so GetGlyph below never returns null, and a picture, so every quad
    // has one.
    if (!font.IsUsable()) {
        return quads;
    }
    int64_t pen = 0;
    int64_t top = 0;
    uint16_t previous = 0;
    for (char16_t unit : text) {
        const uint16_t code = static_cast<uint16_t>(unit);
        const Glyph* glyph = font.GetGlyph(code);
        // previous is 0 at the start of each line, so the first character is kerned only by a pair
        // whose left code is 0.
        const int32_t kerning = font.GetKerning(previous, code);
        // Without multiLine a line feed is drawn as whatever glyph the font gives for it. The new
        // line's top moves by that glyph's height, the font's line height since all its glyphs
        // share one.
        if (multiLine && code == 10) {
            pen = 0;
            previous = 0;
            top += glyph->height;
            continue;
        }
        quads.push_back(
            GlyphQuad::Of(*glyph, font.GetPicture(), Saturate(pen - kerning), Saturate(top), colour));
        // Kerning moves this glyph left and the pen with it: after A at pen 0 with width 14, V
        // with kerning 3 is placed at 11 and the pen goes to 25 if V is 14 wide.
        pen += glyph->width - kerning;
        previous = code;
    }
    return quads;
}

struct Extent {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
};

Extent ExtentOf(const std::vector<GlyphQuad>& quads) {
    if (quads.empty()) {
        return {};
    }
    // Starts inverted so the first quad sets every side; no quads gives a zero extent.
    Extent extent{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
    for (const GlyphQuad& quad : quads) {
        extent.left = std::min(extent.left, quad.x);
        extent.top = std::min(extent.top, quad.y);
        extent.right = std::max(extent.right, Saturate(int64_t{quad.x} + quad.srcWidth));
        extent.bottom = std::max(extent.bottom, Saturate(int64_t{quad.y} + quad.srcHeight));
    }
    return extent;
}

} // namespace

GlyphQuad GlyphQuad::Of(const Glyph& glyph, const SmartPtr<Surface>& picture, int32_t x, int32_t y,
                        const Color& colour) {
    return {x,      y,          picture,    glyph.x,        glyph.y,        glyph.width, glyph.height,
            colour, glyph.inkX, glyph.inkY, glyph.inkWidth, glyph.inkHeight};
}

ScreenText::ScreenText(std::vector<GlyphQuad> laidOut, int32_t textWidth, int32_t textHeight)
    : quads(std::move(laidOut)), width(textWidth), height(textHeight) {}

int32_t ScreenText::HeightIn(const std::vector<GlyphQuad>& laidOut, int32_t boxHeight) {
    // A nonzero box height wins even when the text is taller or shorter.
    if (boxHeight != 0) {
        return boxHeight;
    }
    const Extent extent = ExtentOf(laidOut);
    return Saturate(int64_t{extent.bottom} - extent.top);
}

SmartPtr<ScreenText> ScreenText::SingleLine(const FontEx* font, const Color& colour, const WideString& text,
                                            int32_t boxWidth, int32_t boxHeight) {
    std::vector<GlyphQuad> laidOut =
        font ? LayOutPlain(*font, colour, text, false) : std::vector<GlyphQuad>();
    const int32_t textHeight = HeightIn(laidOut, boxHeight);
    // The box's width is the text's width whatever the text measures.
    return SmartPtr<ScreenText>(new ScreenText(std::move(laidOut), boxWidth, textHeight));
}

SmartPtr<ScreenText> ScreenText::MultiLine(const FontEx* font, const WideString& text) {
    std::vector<GlyphQuad> laidOut = font ? LayOutPlain(*font, kWhite, text, true) : std::vector<GlyphQuad>();
    // The width spans from the leftmost quad's left edge to the rightmost right edge, so the
    // longest line sets it.
    const Extent extent = ExtentOf(laidOut);
    const int32_t textHeight = laidOut.empty() ? 0 : laidOut.front().srcHeight;
    return SmartPtr<ScreenText>(
        new ScreenText(std::move(laidOut), Saturate(int64_t{extent.right} - extent.left), textHeight));
}

SmartPtr<ScreenText> ScreenText::Typeset(const Text::Typesetter& typesetter, const Text::Format& format,
                                         const WideString& text, int32_t boxWidth, int32_t boxHeight) {
    return Typeset(typesetter, RichString(text, format), boxWidth, boxHeight);
}

SmartPtr<ScreenText> ScreenText::Typeset(const Text::Typesetter& typesetter, const RichString& text,
                                         int32_t boxWidth, int32_t boxHeight) {
    std::vector<GlyphQuad> laidOut = typesetter.Layout(text, boxWidth, boxHeight);
    const int32_t textHeight = HeightIn(laidOut, boxHeight);
    return SmartPtr<ScreenText>(new ScreenText(std::move(laidOut), boxWidth, textHeight));
}

SmartPtr<ScreenText> ScreenText::Typeset(const Text::Typesetter& typesetter, const WideString& text,
                                         int32_t boxWidth, int32_t boxHeight) {
    Text::Format format;
    format.SetFontSet(typesetter.GetFontSet());
    // A set without a font named default falls back to its first-added font.
    format.SetFontName("default");
    format.SetColour(kWhite);
    return Typeset(typesetter, format, text, boxWidth, boxHeight);
}

SmartPtr<ScreenText> ScreenText::FromQuads(std::vector<GlyphQuad> laidOut) {
    // A quad without picture cannot be drawn; they are left out here rather than checked per frame.
    std::erase_if(laidOut, [](const GlyphQuad& quad) { return !quad.picture; });
    const Extent extent = ExtentOf(laidOut);
    return SmartPtr<ScreenText>(new ScreenText(std::move(laidOut),
                                               Saturate(int64_t{extent.right} - extent.left),
                                               Saturate(int64_t{extent.bottom} - extent.top)));
}

void ScreenText::Draw(GfxContext& context, int32_t x, int32_t y) const {
    // Whole pixels times kFixedOne; positions too large for 16.16 clamp instead of wrapping.
    DrawFixed(context, Saturate(int64_t{x} * kFixedOne), Saturate(int64_t{y} * kFixedOne));
}

void ScreenText::DrawFixed(GfxContext& context, int32_t x, int32_t y) const {
    if (quads.empty()) {
        return;
    }
    // The shadow goes first so the text covers it; its offset is in whole pixels, scaled like the
    // position.
    if (shadow) {
        DrawQuads(context,
                  {Saturate(int64_t{x} + int64_t{shadowOffset.x} * kFixedOne),
                   Saturate(int64_t{y} + int64_t{shadowOffset.y} * kFixedOne)},
                  &shadowColour);
    }
    DrawQuads(context, {x, y}, nullptr);
}

void ScreenText::DrawQuads(GfxContext& context, const FixedPoint& origin, const Color* tint) const {
    for (const GlyphQuad& quad : quads) {
        GfxContext* source = quad.picture->GetContext();
        // A negative ink size, the GlyphQuad default, means the whole cell; a zero one is a blank
        // glyph such as a space and draws nothing.
        const bool whole = quad.inkWidth < 0 || quad.inkHeight < 0;
        if (!source || (!whole && (quad.inkWidth == 0 || quad.inkHeight == 0))) {
            continue;
        }
        // Only the covered part of the cell: the rest would blend nothing.
        const Rect ink = whole ? Rect{0, 0, quad.srcWidth, quad.srcHeight}
                               : Rect{quad.inkX, quad.inkY, quad.inkWidth, quad.inkHeight};
        BlitOptions options;
        options.blend = BLEND_ALPHA;
        // An alpha-only picture is the glyphs' coverage and takes the colour; a coloured picture
        // keeps its own colours (a shadow still darkens it).
        options.color = tint ? *tint : source->GetFormat() == PIXEL_ALPHA ? quad.colour : kWhite;
        // The ink offset moves the destination as far as it moves the source, so the covered
        // pixels land where a whole-cell draw would put them.
        const FixedRect destination{Saturate(origin.x + (int64_t{quad.x} + ink.x) * kFixedOne),
                                    Saturate(origin.y + (int64_t{quad.y} + ink.y) * kFixedOne),
                                    Saturate(int64_t{ink.width} * kFixedOne),
                                    Saturate(int64_t{ink.height} * kFixedOne)};
        context.DrawTexture(destination, *source,
                            {quad.srcX + ink.x, quad.srcY + ink.y, ink.width, ink.height}, options);
    }
}

} // namespace Kiln
