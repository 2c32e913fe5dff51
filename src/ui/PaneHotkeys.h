#pragma once

#include "ui/Pane.h"

#include <array>

namespace Echowood::UI {

// The bar along the bottom of a screen with up to three hotkey pictures: left, centre, right.
// Its left and right halves stand for the soft keys when touched.
class PaneHotkeys : public Pane {
public:
    // Hotkey codes: which picture a slot shows.
    enum Hotkey : int { None = 0, Back = 1, Activate = 2, Deactivate = 3, Repeat = 4, Map = 5, GameMenu = 6 };

    // The virtual path of a hotkey's picture; empty for None and unknown codes.
    static Kiln::NarrowString PictureFile(int hotkey);

    PaneHotkeys(const Kiln::NarrowString& strip, int left, int centre, int right);

    // Loads the strip and the hotkey pictures.
    virtual void Initialize();
    void Render(Kiln::GfxContext& context) override;
    // The bar takes the bottom of `newArea`, as high as its picture.
    void SetArea(const Kiln::Rect& newArea) override;
    void SetLeftHotkey(int hotkey);

    int Hotkey(int slot) const { return slots[static_cast<size_t>(slot)]; }
    const UiPicture& HotkeyPicture(int slot) const { return pictures[static_cast<size_t>(slot)]; }

    static constexpr int kLeft = 0;
    static constexpr int kCentre = 1;
    static constexpr int kRight = 2;

private:
    void LoadSlot(int slot);
    void PlaceSlots();

    Kiln::NarrowString stripPicture;
    std::array<int, 3> slots;
    std::array<UiPicture, 3> pictures;
};

} // namespace Echowood::UI
