#pragma once

#include "kiln/core/String.h"
#include "ui/Pane.h"
#include "ui/TextLabel.h"

namespace Echowood::Sound {
class UiSound;
}

namespace Echowood::UI {

// The title bar below the logo: its picture with one line of text on it, placed 6 pixels in from
// the left (alignment 0), centred (1), or 6 pixels in from the right (any other value).
class PaneTitle : public Pane {
public:
    PaneTitle(const Kiln::NarrowString& picturePath, const Kiln::WideString& text,
              const Kiln::Color& textColour, int alignment);
    // The text is the catalogue entry's display text, or "<Wrong dialog ID>" when it is missing.
    PaneTitle(const Kiln::NarrowString& picturePath, const Sound::UiSound* entry,
              const Kiln::Color& textColour, int alignment);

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
    int alignment;
    // The font's line height; 0 until the interface's fonts exist, which puts the text's top at
    // the bar's middle.
    int lineHeight = 0;
    TextLabel label;
};

} // namespace Echowood::UI
