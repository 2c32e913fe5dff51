/*
 * Picks the font that the markup flags select, and measures the line height the pane needs across
 * all four of its fonts.
 */
#include "textformat/LayoutState.h"

#include <algorithm>

namespace Echowood::TextFormat {

LayoutState::LayoutState(const Kiln::Color& defaultColourValue, Kiln::SmartPtr<Kiln::FontEx> regularFont,
                         Kiln::SmartPtr<Kiln::FontEx> bold_, Kiln::SmartPtr<Kiln::FontEx> italic_,
                         Kiln::SmartPtr<Kiln::FontEx> boldItalic)
    : colour(defaultColourValue), defaultColour(defaultColourValue), regular(std::move(regularFont)),
      boldFont(std::move(bold_)), italicFont(std::move(italic_)), boldItalicFont(std::move(boldItalic)) {}

Kiln::FontEx* LayoutState::Font() const {
    if (italic && bold) {
        return boldItalicFont.Get();
    }
    if (italic) {
        return italicFont.Get();
    }
    // Null when the chosen font could not be loaded; no other font stands in for it.
    return bold ? boldFont.Get() : regular.Get();
}

int LayoutState::LineHeight() const {
    int height = 0;
    for (const Kiln::FontEx* font : {regular.Get(), boldFont.Get(), italicFont.Get(), boldItalicFont.Get()}) {
        if (font) {
            height = std::max(height, font->GetLineHeight());
        }
    }
    // 0 when every font is null. With regular at 18 and bold at 20, the result is 20, whichever
    // font is in force.
    return height;
}

} // namespace Echowood::TextFormat
