#pragma once

#include "kiln/core/String.h"
#include "kiln/graphics/Geometry.h"
#include "textformat/Tokens.h"

#include <array>

namespace Kiln {
class GfxContext;
}

namespace Echowood::TextFormat {
class Registry;
struct TextFormatFile;
} // namespace Echowood::TextFormat

namespace Echowood::UI {

struct FontInfo;

// Marked-up text laid out in a width with four interface fonts and a colour, for panes that keep
// their own pages (the story log, the item description, the interactions rows): the layout is
// made once per text and width, measured, and drawn every frame from what it made.
class MarkupLayout {
public:
    // The markup and paragraph geometry, the fonts regular, bold, italic and bold italic (a font
    // that cannot be loaded is reported each time text is laid out) and the colour. All outlive
    // the layout.
    MarkupLayout(const TextFormat::Registry& markup, const TextFormat::TextFormatFile& geometry,
                 const std::array<FontInfo*, 4>& fonts, const Kiln::Color& colour);

    // The paragraphs of `text` broken into lines of `width`, the later lines of an indented
    // paragraph `indent` in (the file's left indent unless given).
    TextFormat::Paragraphs Lay(const Kiln::WideString& text, int width) const;
    TextFormat::Paragraphs Lay(const Kiln::WideString& text, int width, int indent,
                               const Kiln::Color& colour) const;
    // Draws them from (x, y), the top of the first line.
    static void Draw(const TextFormat::Paragraphs& paragraphs, Kiln::GfxContext& context, int x, int y);

private:
    const TextFormat::Registry& markup;
    const TextFormat::TextFormatFile& geometry;
    std::array<FontInfo*, 4> fonts;
    Kiln::Color colour;
};

} // namespace Echowood::UI
