#pragma once

#include "kiln/core/SmartPtr.h"
#include "kiln/graphics/Geometry.h"
#include "kiln/text/FontEx.h"

namespace Echowood::TextFormat {

// What the markup has switched on so far while a text is formatted, and the four fonts of the
// pane that shows it (any of which may be null: a font that could not be loaded).
struct LayoutState {
    LayoutState(const Kiln::Color& defaultColour, Kiln::SmartPtr<Kiln::FontEx> regular,
                Kiln::SmartPtr<Kiln::FontEx> boldFont, Kiln::SmartPtr<Kiln::FontEx> italicFont,
                Kiln::SmartPtr<Kiln::FontEx> boldItalicFont);

    // The font in force: bold italic, italic, bold or regular.
    Kiln::FontEx* Font() const;
    // The tallest line height of the fonts that are present.
    int LineHeight() const;

    bool bold = false;
    bool italic = false;
    Kiln::Color colour;
    Kiln::Color defaultColour;
    Kiln::SmartPtr<Kiln::FontEx> regular;
    Kiln::SmartPtr<Kiln::FontEx> boldFont;
    Kiln::SmartPtr<Kiln::FontEx> italicFont;
    Kiln::SmartPtr<Kiln::FontEx> boldItalicFont;
};

} // namespace Echowood::TextFormat
