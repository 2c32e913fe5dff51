#include "ui/UiPicture.h"

#include "Dirs.h"
#include "ui/PictureSize.h"

namespace Echowood::UI {

void UiPicture::Load(const Kiln::NarrowString& newFile) {
    file = newFile;
    imageWidth = 0;
    imageHeight = 0;
    if (!file.empty() && Dirs::CheckFile(file)) {
        if (std::optional<PictureSize> size = ReadPictureSize(file)) {
            imageWidth = size->width;
            imageHeight = size->height;
        }
    }
    UpdateSource();
}

void UiPicture::SetOverlay(const Kiln::NarrowString& newOverlayFile) {
    overlayFile = newOverlayFile;
    hasOverlay = Dirs::CheckFile(overlayFile);
}

void UiPicture::ClearOverlay() {
    overlayFile.clear();
    hasOverlay = false;
}

void UiPicture::SetArea(const Kiln::Rect& newArea) {
    area = newArea;
    UpdateSource();
}

void UiPicture::SetAlignment(int newAlignX, int newAlignY) {
    alignX = newAlignX;
    alignY = newAlignY;
    UpdateSource();
}

void UiPicture::UpdateSource() {
    source.width = area.width;
    source.height = area.height;
    if (!HasImage()) {
        return;
    }
    const int spareX = imageWidth - area.width;
    const int spareY = imageHeight - area.height;
    source.x = alignX == 0 ? 0 : alignX == 1 ? spareX : spareX / 2;
    source.y = alignY == 2 ? 0 : alignY == 3 ? spareY : spareY / 2;
}

void UiPicture::Render(Kiln::GfxContext& /*context*/) const {
    // Drawn once the drawing device can blit surfaces: the image at (area.x, area.y) with
    // `source`, then the overlay the same way.
}

} // namespace Echowood::UI
