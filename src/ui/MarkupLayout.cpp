/*
 * Builds and draws paragraphs of marked-up text. Lay makes a fresh layout state from the colour
 * and the four fonts, and has the markup registry split the text into paragraphs. It then lays
 * each paragraph out in the width with the indent, the file's bottom margin and the state's line
 * height. Draw walks the resulting lines downward from a starting point.
 */
#include "ui/MarkupLayout.h"

#include "textformat/LayoutState.h"
#include "textformat/Registry.h"
#include "textformat/TextFormatFile.h"
#include "ui/UiFonts.h"

namespace Echowood::UI {

namespace {

// Null when there is no font info or it fails to load, so the layout state receives an empty font
// in that slot.
Kiln::SmartPtr<Kiln::FontEx> Loaded(FontInfo* font) {
    return font && font->LoadFont() ? font->font : nullptr;
}

} // namespace

MarkupLayout::MarkupLayout(const TextFormat::Registry& textMarkup,
                           const TextFormat::TextFormatFile& paragraphGeometry,
                           const std::array<FontInfo*, 4>& textFonts, const Kiln::Color& textColour)
    : markup(textMarkup), geometry(paragraphGeometry), fonts(textFonts), colour(textColour) {}

TextFormat::Paragraphs MarkupLayout::Lay(const Kiln::WideString& text, int width) const {
    return Lay(text, width, geometry.leftIndent, colour);
}

TextFormat::Paragraphs MarkupLayout::Lay(const Kiln::WideString& text, int width, int indent,
                                         const Kiln::Color& textColour) const {
    TextFormat::LayoutState state(textColour, Loaded(fonts[0]), Loaded(fonts[1]), Loaded(fonts[2]),
                                  Loaded(fonts[3]));
    TextFormat::Paragraphs paragraphs;
    markup.Format(text, state, paragraphs);
    for (const Kiln::SmartPtr<TextFormat::Paragraph>& paragraph : paragraphs) {
        paragraph->Layout(width, indent, geometry.bottomMargin, state.LineHeight());
    }
    return paragraphs;
}

void MarkupLayout::Draw(const TextFormat::Paragraphs& paragraphs, Kiln::GfxContext& context, int x, int y) {
    for (const Kiln::SmartPtr<TextFormat::Paragraph>& paragraph : paragraphs) {
        for (const Kiln::SmartPtr<TextFormat::Line>& line : paragraph->lines) {
            line->Draw(x, y, context);
            // Each line moves y down by its height plus its bottom margin; paragraphs add no
            // spacing of their own here.
            y += line->height + line->bottomMargin;
        }
    }
}

} // namespace Echowood::UI
