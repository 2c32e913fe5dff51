#pragma once

#include "kiln/core/String.h"
#include "kiln/graphics/Geometry.h"

namespace Kiln {
class GfxContext;
}

namespace Echowood::UI {

// One line (or block) of text drawn in an area with a colour and an alignment. Setting anything
// marks the label dirty, and it is typeset again on the next Render.
//
// Until the interface's fonts and typesetting exist, a label keeps its text, colour, alignment
// and area and draws nothing; its measured size stays unknown (-1).
class TextLabel {
public:
    enum Alignment : int { Left = 0, Centred = 1, Right = 2 };

    void SetText(const Kiln::WideString& newText);
    void SetColour(const Kiln::Color& newColour);
    void SetAlignment(int newAlignment);
    void SetArea(const Kiln::Rect& newArea);

    const Kiln::WideString& Text() const { return text; }
    const Kiln::Color& Colour() const { return colour; }
    int Alignment() const { return alignment; }
    const Kiln::Rect& Area() const { return area; }
    bool IsDirty() const { return dirty; }
    int Width() const { return width; }
    int Height() const { return height; }

    // The text format's code for this label's alignment: the format counts 0 left, 1 right,
    // 2 centred, so the label's 1 and 2 trade places.
    int TextFormatAlignment() const;

    void Render(Kiln::GfxContext& context);

private:
    void Touch();

    Kiln::WideString text;
    Kiln::Color colour{255, 255, 255, 255};
    int alignment = Left;
    Kiln::Rect area;
    bool dirty = true;
    int width = -1; // measured when typeset; -1 until then
    int height = -1;
};

} // namespace Echowood::UI
