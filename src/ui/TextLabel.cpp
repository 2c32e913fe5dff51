#include "ui/TextLabel.h"

namespace Echowood::UI {

void TextLabel::Touch() {
    dirty = true;
    width = -1;
    height = -1;
}

void TextLabel::SetText(const Kiln::WideString& newText) {
    text = newText;
    Touch();
}

void TextLabel::SetColour(const Kiln::Color& newColour) {
    colour = newColour;
    Touch();
}

void TextLabel::SetAlignment(int newAlignment) {
    alignment = newAlignment;
    Touch();
}

void TextLabel::SetArea(const Kiln::Rect& newArea) {
    area = newArea;
    Touch();
}

int TextLabel::TextFormatAlignment() const {
    switch (alignment) {
    case Centred:
        return 2;
    case Right:
        return 1;
    default:
        return 0;
    }
}

void TextLabel::Render(Kiln::GfxContext& /*context*/) {
    // Typeset (when dirty) and drawn once the interface's fonts exist.
}

} // namespace Echowood::UI
