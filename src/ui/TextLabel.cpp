/*
 * Typesets a label's text lazily and draws the cached result. Each setter compares the new value
 * with the stored one and, only on a change, calls Touch to mark the label dirty and forget the
 * measured size. Render calls Layout once before drawing when the label is dirty. Layout builds a
 * format from the font info's font set and name, typesets the text into the area's width, and
 * measures the resulting glyph quads.
 */
#include "ui/TextLabel.h"

#include "kiln/text/Format.h"
#include "kiln/text/Typesetter.h"
#include "ui/UiFonts.h"

#include <algorithm>

namespace Echowood::UI {

// Width and height go back to -1 until the next Layout measures them.
void TextLabel::Touch() {
    dirty = true;
    width = -1;
    height = -1;
}

void TextLabel::SetFont(FontInfo* newFont) {
    if (font != newFont) {
        font = newFont;
        Touch();
    }
}

void TextLabel::SetText(const Kiln::WideString& newText) {
    if (text != newText) {
        text = newText;
        Touch();
    }
}

void TextLabel::SetColour(const Kiln::Color& newColour) {
    if (!(colour == newColour)) {
        colour = newColour;
        Touch();
    }
}

void TextLabel::SetAlignment(Kiln::Text::Alignment newAlignment) {
    if (alignment != newAlignment) {
        alignment = newAlignment;
        Touch();
    }
}

void TextLabel::SetArea(const Kiln::Rect& newArea) {
    if (!(area == newArea)) {
        area = newArea;
        Touch();
    }
}

void TextLabel::SetVerticalCentring(bool centred) {
    if (verticalCentring != centred) {
        verticalCentring = centred;
        Touch();
    }
}

void TextLabel::Layout() {
    // Dirty is cleared before the font check, so a font that fails to load is tried and logged
    // once, not every frame, until a setter changes something; the size then stays -1.
    dirty = false;
    screenText.Reset();
    if (!font || !font->LoadFont()) {
        return;
    }
    Kiln::SmartPtr<Kiln::Text::FontSet> fonts(font->registry);
    Kiln::Text::Format format;
    format.SetFontSet(fonts);
    format.SetFontName(font->name);
    format.SetColour(colour);
    format.SetAlignment(alignment);
    const int lineHeight = font->font->GetLineHeight();
    // Example: area height 40, line height 24 gives top 8. A line taller than the area gives 0
    // rather than a negative offset.
    top = verticalCentring ? std::max(0, (area.height - lineHeight) / 2) : 0;
    // A centred line is not cut by the area's height; a block stops at its bottom.
    const int boxHeight = verticalCentring ? 0 : std::max(area.height, 0);
    screenText =
        Kiln::ScreenText::Typeset(Kiln::Text::Typesetter(fonts), format, text, area.width, boxHeight);
    int left = 0;
    int right = 0;
    for (const Kiln::GlyphQuad& quad : screenText->Quads()) {
        // left starts at the first quad's x and takes the minimum; right takes the maximum quad
        // end. Example: quads at x 5 and 15, each 10 wide, give width 25 − 5 = 20. No quads gives
        // width 0 and height 0.
        left = &quad == &screenText->Quads().front() ? quad.x : std::min(left, quad.x);
        right = std::max(right, quad.x + quad.srcWidth);
    }
    width = right - left;
    height = screenText->Quads().empty() ? 0 : screenText->Height();
}

void TextLabel::Render(Kiln::GfxContext& context) {
    if (dirty) {
        Layout();
    }
    if (screenText) {
        screenText->Draw(context, area.x, area.y + top);
    }
}

} // namespace Echowood::UI
