#pragma once

#include "kiln/core/SmartPtr.h"
#include "kiln/core/String.h"
#include "kiln/graphics/Geometry.h"
#include "kiln/text/Format.h"
#include "kiln/text/ScreenText.h"

namespace Kiln {
class GfxContext;
}

namespace Echowood::UI {

struct FontInfo;

// One line (or block) of text drawn in an area with a font, a colour and an alignment. The text
// is typeset once and drawn from that result every frame; setting the font, text, colour,
// alignment or area to something new marks the label dirty, and it is typeset again on the next
// Render. A font that cannot be loaded is reported when the label is typeset (not every frame)
// and the label draws nothing until something changes.
class TextLabel {
public:
    // The interface font to draw with (one of the UI manager's, which outlive the label); null
    // draws nothing.
    void SetFont(FontInfo* newFont);
    void SetText(const Kiln::WideString& newText);
    void SetColour(const Kiln::Color& newColour);
    void SetAlignment(Kiln::Text::Alignment newAlignment);
    void SetArea(const Kiln::Rect& newArea);
    // A single line set in the middle of the area's height instead of at its top.
    void SetVerticalCentring(bool centred);

    const Kiln::WideString& Text() const { return text; }
    const Kiln::Color& Colour() const { return colour; }
    Kiln::Text::Alignment Alignment() const { return alignment; }
    const Kiln::Rect& Area() const { return area; }
    bool IsDirty() const { return dirty; }
    // The laid-out text's width and height; -1 until typeset, and when the font is missing.
    int Width() const { return width; }
    int Height() const { return height; }
    // The laid-out text drawn by Render; null until typeset or without a font.
    const Kiln::ScreenText* Typeset() const { return screenText.Get(); }

    void Render(Kiln::GfxContext& context);

private:
    void Touch();
    void Layout();

    FontInfo* font = nullptr;
    Kiln::SmartPtr<Kiln::ScreenText> screenText;
    Kiln::WideString text;
    Kiln::Color colour{255, 255, 255, 255};
    Kiln::Text::Alignment alignment = Kiln::Text::Alignment::Left;
    Kiln::Rect area;
    bool verticalCentring = false;
    int top = 0; // where the text starts below the area's top
    bool dirty = true;
    int width = -1; // measured when typeset; -1 until then
    int height = -1;
};

} // namespace Echowood::UI
