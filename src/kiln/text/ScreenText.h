#pragma once

#include "kiln/core/RefCounter.h"
#include "kiln/core/SmartPtr.h"
#include "kiln/core/String.h"
#include "kiln/graphics/Geometry.h"
#include "kiln/graphics/Surface.h"

#include <cstdint>
#include <vector>

namespace Kiln {

class FontEx;
struct Glyph;
class GfxContext;
class RichString;
namespace Text {
class Format;
class Typesetter;
} // namespace Text

// One drawn character of a laid-out text: where it goes (relative to the text's origin), which
// part of which font picture, and its colour. Every quad's rectangle lies inside its picture.
struct GlyphQuad {
    int32_t x = 0;
    int32_t y = 0;
    SmartPtr<Surface> picture; // never null in a laid-out text
    int32_t srcX = 0;
    int32_t srcY = 0;
    int32_t srcWidth = 0;
    int32_t srcHeight = 0;
    Color colour;
    // The covered part of the source rectangle, relative to it: what Draw blends. A negative
    // width draws the whole rectangle.
    int32_t inkX = 0;
    int32_t inkY = 0;
    int32_t inkWidth = -1;
    int32_t inkHeight = -1;

    // A glyph of `picture` at (x, y).
    static GlyphQuad Of(const Glyph& glyph, const SmartPtr<Surface>& picture, int32_t x, int32_t y,
                        const Color& colour);
};

// Text laid out once and drawn every frame from the result: one textured quad per character
// (two with a shadow), consecutive quads sharing their font's picture so that they batch. A
// ScreenText never changes after it is made; whoever shows text makes a new one when the text,
// its format or its box changes.
//
// Main thread only.
class ScreenText : public RefCounter {
public:
    // A single line of `text` in `font` and `colour`, kerned, in a box of `boxWidth` ×
    // `boxHeight` (a height of 0 takes the text's own). A null or unusable font gives an empty
    // text of the box's size.
    static SmartPtr<ScreenText> SingleLine(const FontEx* font, const Color& colour, const WideString& text,
                                           int32_t boxWidth, int32_t boxHeight);
    // Lines of `text` split at line feeds, in white; as wide as the widest line, as high as the
    // lines.
    static SmartPtr<ScreenText> MultiLine(const FontEx* font, const WideString& text);
    // Typeset in a box (a height of 0: no limit, the text's own height).
    static SmartPtr<ScreenText> Typeset(const Text::Typesetter& typesetter, const Text::Format& format,
                                        const WideString& text, int32_t boxWidth, int32_t boxHeight);
    static SmartPtr<ScreenText> Typeset(const Text::Typesetter& typesetter, const RichString& text,
                                        int32_t boxWidth, int32_t boxHeight);
    // In the typesetter's font named "default" (or its set's default), white.
    static SmartPtr<ScreenText> Typeset(const Text::Typesetter& typesetter, const WideString& text,
                                        int32_t boxWidth, int32_t boxHeight);
    // From quads made elsewhere; its size is their extent.
    static SmartPtr<ScreenText> FromQuads(std::vector<GlyphQuad> quads);

    ~ScreenText() override = default;

    // Draws the quads with the text's origin at (x, y): alpha-only pictures take the quad's
    // colour, others keep their own. With the shadow on, the shadow goes first.
    void Draw(GfxContext& context, int32_t x, int32_t y) const;
    // The same at a position in 16.16 pixels.
    void DrawFixed(GfxContext& context, int32_t x, int32_t y) const;

    void SetShadow(bool on) { shadow = on; }
    void SetShadowOffset(const Point& offset) { shadowOffset = offset; }
    void SetShadowColour(const Color& colour) { shadowColour = colour; }

    const std::vector<GlyphQuad>& Quads() const { return quads; }
    int32_t Width() const { return width; }
    int32_t Height() const { return height; }

private:
    ScreenText(std::vector<GlyphQuad> laidOut, int32_t textWidth, int32_t textHeight);
    // The box's height when it has one, else the quads' vertical extent.
    static int32_t HeightIn(const std::vector<GlyphQuad>& quads, int32_t boxHeight);
    void DrawQuads(GfxContext& context, const FixedPoint& origin, const Color* tint) const;

    std::vector<GlyphQuad> quads;
    int32_t width = 0;
    int32_t height = 0;
    Point shadowOffset{1, 1};
    Color shadowColour{32, 32, 32, 255};
    bool shadow = false;
};

} // namespace Kiln
