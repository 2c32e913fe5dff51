#pragma once

#include "kiln/core/String.h"
#include "ui/Pane.h"

#include <memory>
#include <vector>

namespace Echowood::UI {

// The strip of object pictures on the item screen, between a left and a right arrow. Each shown
// object is one picture at its own size, perhaps with a mask over it (an active object); the
// pictures sit side by side, 3 pixels apart, centred in the room between the arrows and centred
// vertically. An arrow is drawn only while it is shown.
class PaneItem : public Pane {
public:
    // One shown object: the picture's virtual path, its mask's (empty for none) and the picture
    // shown in its place when it cannot be loaded (empty for none).
    struct Slot {
        Kiln::NarrowString picture;
        Kiln::NarrowString mask;
        Kiln::NarrowString placeholder;
    };
    enum class Arrow { None, Left, Right };

    static constexpr int kGap = 3;        // between two pictures
    static constexpr int kArrowInset = 5; // between an arrow and the pane's edge

    PaneItem();

    // Loads the arrows.
    void Initialize();
    void Render(Kiln::GfxContext& context) override;
    void SetArea(const Kiln::Rect& newArea) override;

    // The old pictures go; one is loaded per slot, in order. A missing file is reported and its
    // slot shows the placeholder; without one (or when that is missing too) the slot is empty:
    // nothing drawn, no width.
    void SetPictures(const std::vector<Slot>& slots);
    // Sets or clears each picture's mask without loading the pictures again; `masks` follows the
    // order of the slots (missing entries clear).
    void SetMasks(const std::vector<Kiln::NarrowString>& masks);
    // No pictures, both arrows hidden.
    void Empty();
    void ShowArrows(bool left, bool right);

    // The shown arrow at (x, y), if any.
    Arrow ArrowAt(int x, int y) const;

    bool ShowsLeft() const { return showLeft; }
    bool ShowsRight() const { return showRight; }
    int PictureCount() const { return static_cast<int>(pictures.size()); }
    const UiPicture& PictureAt(int index) const { return *pictures[static_cast<size_t>(index)]; }
    const UiPicture& LeftArrow() const { return leftArrow; }
    const UiPicture& RightArrow() const { return rightArrow; }

private:
    void Layout();

    UiPicture leftArrow{UiPicture::Horizontal::Centre, UiPicture::Vertical::Centre};
    UiPicture rightArrow{UiPicture::Horizontal::Centre, UiPicture::Vertical::Centre};
    bool showLeft = false;
    bool showRight = false;
    std::vector<std::unique_ptr<UiPicture>> pictures;
};

} // namespace Echowood::UI
