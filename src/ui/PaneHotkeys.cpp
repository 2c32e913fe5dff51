/*
 * Builds the bottom hotkey bar: a strip picture with up to three hotkey pictures, one per slot,
 * each loaded from its slot's code and laid out left, centre and right. SetArea takes the bar's
 * height from the strip picture, which Initialize loads and then lays the bar out again. Changing
 * the left hotkey reloads only that slot but places all three again.
 */
#include "ui/PaneHotkeys.h"

#include "Dirs.h"

namespace Echowood::UI {

namespace {

constexpr int kEdgeGap = 5; // pixels between the bar's edge and the left and right pictures

} // namespace

Kiln::NarrowString PaneHotkeys::PictureFile(int hotkey) {
    static const char* const kNames[] = {"hotkey_back",   "hotkey_activate", "hotkey_deactivate",
                                         "hotkey_repeat", "hotkey_map",      "hotkey_menu"};
    // Codes map to names by hotkey - 1, so Back (1) gives "hotkey_back" and GameMenu (6) the last
    // name. None and any code outside 1 to 6 give an empty path, which LoadSlot treats as no
    // picture.
    if (hotkey < Back || hotkey > GameMenu) {
        return {};
    }
    return RES_ROOT + "res/images/hotkeys/" + kNames[hotkey - 1] + ".png";
}

PaneHotkeys::PaneHotkeys(const Kiln::NarrowString& strip, int left, int centre, int right)
    : stripPicture(strip), slots{left, centre, right} {}

void PaneHotkeys::Initialize() {
    picture.Load(stripPicture);
    for (int slot = kLeft; slot <= kRight; ++slot) {
        LoadSlot(slot);
    }
    // Re-applies the stored area now that the strip has a height, keeping the bar's bottom edge:
    // an earlier area of height 0 at y 480 with a 40-pixel strip becomes y 440, height 40.
    SetArea(area);
}

void PaneHotkeys::Render(Kiln::GfxContext& context) {
    Pane::Render(context);
    for (const UiPicture& hotkey : pictures) {
        hotkey.Render(context);
    }
}

void PaneHotkeys::SetArea(const Kiln::Rect& newArea) {
    const int height = picture.Height();
    Place({newArea.x, newArea.y + newArea.height - height, newArea.width, height});
    PlaceSlots();
}

void PaneHotkeys::SetLeftHotkey(int hotkey) {
    slots[kLeft] = hotkey;
    LoadSlot(kLeft);
    PlaceSlots();
}

void PaneHotkeys::LoadSlot(int slot) {
    const Kiln::NarrowString file = PictureFile(slots[static_cast<size_t>(slot)]);
    UiPicture& hotkey = pictures[static_cast<size_t>(slot)];
    if (file.empty()) {
        // A fresh picture replaces the old one, so a slot switched to None shows nothing.
        hotkey = UiPicture();
    } else {
        hotkey.Load(file);
    }
}

void PaneHotkeys::PlaceSlots() {
    for (int slot = kLeft; slot <= kRight; ++slot) {
        UiPicture& hotkey = pictures[static_cast<size_t>(slot)];
        const int width = hotkey.Width();
        const int height = hotkey.Height();
        // A slot is centred by default. Left and right sit kEdgeGap pixels in from the bar's
        // edges: a 30-pixel right picture in a 320-pixel bar goes to x + 285. Each slot is centred
        // vertically.
        int x = area.x + (area.width - width) / 2;
        if (slot == kLeft) {
            x = area.x + kEdgeGap;
        } else if (slot == kRight) {
            x = area.x + area.width - width - kEdgeGap;
        }
        hotkey.SetArea({x, area.y + (area.height - height) / 2, width, height});
    }
}

} // namespace Echowood::UI
