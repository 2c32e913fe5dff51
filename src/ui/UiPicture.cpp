/*
 * Places an image and an optional overlay in a screen area without scaling. Load and the setters
 * record the file, size, area and alignment, then recompute the crop rectangle; Render decodes
 * anything still pending and blits each picture through that rectangle. Load sets the size before
 * calling UpdateSource because UpdateSource leaves the offsets alone while there is no image.
 */
#include "ui/UiPicture.h"

#include "Dirs.h"
#include "kiln/app/AppGlobals.h"
#include "kiln/graphics/GfxContext.h"
#include "ui/PictureSize.h"

#include <algorithm>

namespace Echowood::UI {

void UiPicture::Load(const Kiln::NarrowString& newFile) {
    file = newFile;
    imageWidth = 0;
    imageHeight = 0;
    image.Reset();
    // Assume nothing waits to be decoded; only a size read from the header below defers decoding
    // to Render.
    imageFetched = true;
    if (!file.empty() && Dirs::CheckFile(file)) {
        if (std::optional<PictureSize> size = ReadPictureSize(file)) {
            imageWidth = size->width;
            imageHeight = size->height;
            imageFetched = false;
        } else if ((image = Fetch(file))) {
            imageWidth = image->GetWidth();
            imageHeight = image->GetHeight();
        }
    }
    UpdateSource();
}

Kiln::SmartPtr<Kiln::Surface> UiPicture::Fetch(const Kiln::NarrowString& path) {
    Kiln::AppGlobals* globals = Kiln::AppGlobals::Get();
    return globals && globals->assets ? globals->assets->GetImage(path, true) : nullptr;
}

void UiPicture::SetOverlay(const Kiln::NarrowString& newOverlayFile) {
    overlayFile = newOverlayFile;
    hasOverlay = Dirs::CheckFile(overlayFile);
    overlay.Reset();
    // Without a usable overlay file nothing is pending, so Render never fetches it.
    overlayFetched = !hasOverlay;
}

void UiPicture::ClearOverlay() {
    overlayFile.clear();
    hasOverlay = false;
    overlay.Reset();
    overlayFetched = true;
}

void UiPicture::SetArea(const Kiln::Rect& newArea) {
    area = newArea;
    UpdateSource();
}

void UiPicture::SetAlignment(Horizontal newAlignX, Vertical newAlignY) {
    alignX = newAlignX;
    alignY = newAlignY;
    UpdateSource();
}

void UiPicture::UpdateSource() {
    source.width = area.width;
    source.height = area.height;
    // Without an image only the size follows the area; the offsets keep whatever they held before.
    if (!HasImage()) {
        return;
    }
    // Example: a 400-wide image in a 300-wide area gives spareX 100, so Centre crops from x 50. A
    // 200-wide image gives spareX -100 and Centre -50, which Draw places 50 pixels in from the
    // area's left.
    const int spareX = imageWidth - area.width;
    const int spareY = imageHeight - area.height;
    source.x = alignX == Horizontal::Left ? 0 : alignX == Horizontal::Right ? spareX : spareX / 2;
    source.y = alignY == Vertical::Top ? 0 : alignY == Vertical::Bottom ? spareY : spareY / 2;
}

void UiPicture::Render(Kiln::GfxContext& context) const {
    // The flag is set even when Fetch returns null, so a failing file is fetched only once.
    if (!imageFetched) {
        image = Fetch(file);
        imageFetched = true;
    }
    if (!overlayFetched) {
        overlay = Fetch(overlayFile);
        overlayFetched = true;
    }
    if (image) {
        Draw(context, *image);
    }
    if (overlay) {
        Draw(context, *overlay);
    }
}

void UiPicture::Draw(Kiln::GfxContext& context, const Kiln::Surface& picture) const {
    // `source` may reach outside a picture smaller than the area (negative offsets): only the
    // picture's own pixels are drawn, where `source` puts them.
    const int left = std::max(source.x, 0);
    const int top = std::max(source.y, 0);
    // Clip the source to the picture's bounds; the destination shifts by exactly what was clipped
    // from the left and top edges.
    const int right = std::min(source.x + source.width, picture.GetWidth());
    const int bottom = std::min(source.y + source.height, picture.GetHeight());
    if (right <= left || bottom <= top || !picture.GetContext()) {
        return;
    }
    Kiln::GfxContext& from = *picture.GetContext();
    context.Blit(Kiln::Point{area.x + left - source.x + picture.GetOffsetX(),
                             area.y + top - source.y + picture.GetOffsetY()},
                 from, Kiln::Rect{left, top, right - left, bottom - top}, Kiln::GfxContext::PlainBlend(from));
}

} // namespace Echowood::UI
