#pragma once

#include "kiln/core/String.h"
#include "ui/Pane.h"
#include "ui/TextLabel.h"

namespace Echowood::Sound {
class UiSound;
}

namespace Echowood::UI {

struct FontInfo;

// The title bar below the logo: its picture with one line of text on it, placed 6 pixels in from
// the left, centred, or 6 pixels in from the right, by its alignment.
class PaneTitle : public Pane {
public:
    // `font` is one of the interface's fonts (which outlive the pane); without one the title
    // draws no text.
    PaneTitle(const Kiln::NarrowString& picturePath, const Kiln::WideString& text,
              const Kiln::Color& textColour, Kiln::Text::Alignment alignment, FontInfo* font = nullptr);
    // The text is the catalogue entry's display text, or "<Wrong dialog ID>" when it is missing.
    PaneTitle(const Kiln::NarrowString& picturePath, const Sound::UiSound* entry,
              const Kiln::Color& textColour, Kiln::Text::Alignment alignment, FontInfo* font = nullptr);

    // Loads the picture, takes its height and places the text.
    virtual void Initialize();
    void Render(Kiln::GfxContext& context) override;
    // The pane keeps the x, y and width it is given and the height of its picture.
    void SetArea(const Kiln::Rect& newArea) override;

    void SetText(const Kiln::WideString& newText);
    const Kiln::WideString& Text() const { return text; }
    const TextLabel& Label() const { return label; }

private:
    void PlaceLabel();

    Kiln::NarrowString picturePath;
    Kiln::WideString text;
    Kiln::Color textColour;
    Kiln::Text::Alignment alignment;
    FontInfo* font;
    // The font's line height; 0 without a font, which puts the text's top at the bar's middle.
    int lineHeight = 0;
    TextLabel label;
};

} // namespace Echowood::UI
