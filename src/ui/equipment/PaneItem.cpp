/*
 * Draws a row of object pictures centred between a left and a right arrow, each arrow drawn only
 * when it is shown. SetPictures replaces the pictures, and SetMasks changes only their overlays by
 * position. Layout places the arrows at the sides and the pictures between them, and runs after
 * loading, resizing and each new set of pictures.
 */
#include "ui/equipment/PaneItem.h"

#include "Dirs.h"

namespace Echowood::UI {

namespace {

const Kiln::NarrowString kLeftArrow = RES_ROOT + "res/images/scroll/left_arrow.png";
const Kiln::NarrowString kRightArrow = RES_ROOT + "res/images/scroll/right_arrow.png";

} // namespace

PaneItem::PaneItem() = default;

// The arrows are loaded before Layout, because Layout uses their sizes.
void PaneItem::Initialize() {
    leftArrow.Load(kLeftArrow);
    rightArrow.Load(kRightArrow);
    Layout();
}

void PaneItem::SetArea(const Kiln::Rect& newArea) {
    Place(newArea);
    Layout();
}

void PaneItem::Render(Kiln::GfxContext& context) {
    Pane::Render(context);
    for (const auto& shown : pictures) {
        shown->Render(context);
    }
    if (showLeft) {
        leftArrow.Render(context);
    }
    if (showRight) {
        rightArrow.Render(context);
    }
}

void PaneItem::SetPictures(const std::vector<Slot>& slots) {
    pictures.clear();
    for (const Slot& slot : slots) {
        auto shown = std::make_unique<UiPicture>(UiPicture::Horizontal::Centre, UiPicture::Vertical::Centre);
        // A slot with an empty or unloadable picture falls back to its placeholder. With neither,
        // the slot keeps its place but shows nothing.
        if (!slot.picture.empty()) {
            shown->Load(slot.picture);
        }
        if (!shown->HasImage() && !slot.placeholder.empty()) {
            shown->Load(slot.placeholder);
        }
        if (!slot.mask.empty()) {
            shown->SetOverlay(slot.mask);
        }
        pictures.push_back(std::move(shown));
    }
    Layout();
}

void PaneItem::SetMasks(const std::vector<Kiln::NarrowString>& masks) {
    // Masks are matched by position. A picture with no mask, or an empty one, has its overlay
    // cleared.
    for (size_t index = 0; index < pictures.size(); ++index) {
        if (index < masks.size() && !masks[index].empty()) {
            pictures[index]->SetOverlay(masks[index]);
        } else {
            pictures[index]->ClearOverlay();
        }
    }
}

void PaneItem::Empty() {
    pictures.clear();
    showLeft = false;
    showRight = false;
}

void PaneItem::ShowArrows(bool left, bool right) {
    showLeft = left;
    showRight = right;
}

PaneItem::Arrow PaneItem::ArrowAt(int x, int y) const {
    // A hidden arrow never takes a touch.
    if (showLeft && Contains(leftArrow.Area(), x, y)) {
        return Arrow::Left;
    }
    if (showRight && Contains(rightArrow.Area(), x, y)) {
        return Arrow::Right;
    }
    return Arrow::None;
}

void PaneItem::Layout() {
    const int middle = area.y + area.height / 2;
    leftArrow.SetArea(
        {area.x + kArrowInset, middle - leftArrow.Height() / 2, leftArrow.Width(), leftArrow.Height()});
    rightArrow.SetArea({area.x + area.width - rightArrow.Width() - kArrowInset,
                        middle - rightArrow.Height() / 2, rightArrow.Width(), rightArrow.Height()});
    // The room between the arrows, and the width of the pictures with a gap after each.
    const int room = area.width - (leftArrow.Width() + rightArrow.Width() + 20);
    int strip = 0;
    for (const auto& shown : pictures) {
        strip += shown->Width() + kGap;
    }
    int x = area.x + leftArrow.Width() + 10 + (room - strip + kGap) / 2;
    for (const auto& shown : pictures) {
        shown->SetArea({x, middle - shown->Height() / 2, shown->Width(), shown->Height()});
        x += shown->Width() + kGap;
    }
}

} // namespace Echowood::UI
