/*
 * Builds a title bar: a picture whose height the pane takes, with a one-line text label placed on
 * it by alignment. Initialize loads the picture and the font, then places the label. SetArea
 * places the label again, and SetText changes only the words, keeping the label's place.
 */
#include "ui/PaneTitle.h"

#include "sound/UiSound.h"
#include "ui/UiFonts.h"
#include "ui/UiSounds.h"

#include <algorithm>

namespace Echowood::UI {

namespace {

constexpr int kTextInset = 6; // pixels between the bar's edge and left or right aligned text

} // namespace

PaneTitle::PaneTitle(const Kiln::NarrowString& barPicture, const Kiln::WideString& titleText,
                     const Kiln::Color& colour, Kiln::Text::Alignment textAlignment, FontInfo* titleFont)
    : picturePath(barPicture), text(titleText), textColour(colour), alignment(textAlignment),
      font(titleFont) {}

PaneTitle::PaneTitle(const Kiln::NarrowString& barPicture, const Sound::UiSound* entry,
                     const Kiln::Color& colour, Kiln::Text::Alignment textAlignment, FontInfo* titleFont)
    : PaneTitle(barPicture, entry ? entry->name : Kiln::WideString(UiSounds::kWrongDialogId), colour,
                textAlignment, titleFont) {}

void PaneTitle::Initialize() {
    picture.Load(picturePath);
    Place({area.x, area.y, area.width, picture.Height()});
    // A font that fails to load counts as none and leaves lineHeight 0.
    lineHeight = font && font->LoadFont() ? font->font->GetLineHeight() : 0;
    label.SetFont(font);
    label.SetColour(textColour);
    label.SetAlignment(alignment);
    label.SetText(text);
    PlaceLabel();
}

void PaneTitle::Render(Kiln::GfxContext& context) {
    Pane::Render(context);
    label.Render(context);
}

void PaneTitle::SetArea(const Kiln::Rect& newArea) {
    Place({newArea.x, newArea.y, newArea.width, picture.Height()});
    PlaceLabel();
}

void PaneTitle::SetText(const Kiln::WideString& newText) {
    text = newText;
    label.SetText(text);
}

void PaneTitle::PlaceLabel() {
    const int boxWidth = picture.Width();
    // Centres one line of text vertically, but never above the bar's top. A bar 40 high with a
    // 24-pixel line gives top = y + 20 - 12 = y + 8.
    const int top = std::max(area.y, area.y + area.height / 2 - lineHeight / 2);
    // The label box is as wide as the bar picture. Right alignment, the default, puts its right
    // edge kTextInset pixels in from the pane's right. Left puts its left edge kTextInset pixels
    // in, and Centre centres the box in the pane.
    int x = area.x + area.width - boxWidth - kTextInset;
    if (alignment == Kiln::Text::Alignment::Left) {
        x = area.x + kTextInset;
    } else if (alignment == Kiln::Text::Alignment::Centre) {
        x = area.x + (area.width - boxWidth) / 2;
    }
    label.SetArea({x, top, boxWidth, area.height});
}

} // namespace Echowood::UI
