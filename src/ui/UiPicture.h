#pragma once

#include "kiln/core/SmartPtr.h"
#include "kiln/core/String.h"
#include "kiln/graphics/Geometry.h"
#include "kiln/graphics/Surface.h"

namespace Kiln {
class GfxContext;
}

namespace Echowood::UI {

// A picture placed in an area of the screen: never scaled, but cropped to the area around its
// alignment point. Every pane has one, every screen one for its background.
//
// Panes centre their picture both ways; screen backgrounds centre it across and keep its top.
//
// Images come from the asset dictionary (held for the rest of the run). Loading reads only the
// size the file declares (ReadPictureSize), which is all layout needs; the image is decoded the
// first time the picture is drawn, so building every screen at start-up costs no decoding and a
// screen's pictures are decoded when it is first shown. A file whose size cannot be read from
// its header is decoded at once. Without a dictionary (tests of the layout) a picture draws
// nothing.
class UiPicture {
public:
    // Which part of a picture larger than its area is shown.
    enum class Horizontal { Left, Centre, Right };
    enum class Vertical { Top, Centre, Bottom };

    UiPicture() = default;
    UiPicture(Horizontal horizontal, Vertical vertical) : alignX(horizontal), alignY(vertical) {}

    // `file` is a virtual path (RES_ROOT + "res/images/..."). A missing file is reported by
    // Dirs::CheckFile and leaves the picture without image.
    void Load(const Kiln::NarrowString& file);
    // Loads the file last named again.
    void Reload() { Load(file); }
    void SetOverlay(const Kiln::NarrowString& overlayFile);
    void ClearOverlay();

    void SetArea(const Kiln::Rect& newArea);
    void SetAlignment(Horizontal newAlignX, Vertical newAlignY);

    // Draws the image at the area's corner through `source`, then the overlay the same way;
    // where the image is smaller than the area, only the image is drawn. The first call decodes
    // what was loaded (a damaged file is reported then, once).
    void Render(Kiln::GfxContext& context) const;

    // The image's own size; 0 without image.
    int Width() const { return imageWidth; }
    int Height() const { return imageHeight; }
    bool HasImage() const { return imageWidth > 0; }
    const Kiln::Rect& Area() const { return area; }
    // The part of the image drawn at the area's corner: offsets may be negative where the
    // image is smaller than the area.
    const Kiln::Rect& Source() const { return source; }
    const Kiln::NarrowString& File() const { return file; }
    const Kiln::NarrowString& OverlayFile() const { return overlayFile; }

private:
    void UpdateSource();

    // Loads `path` through the asset dictionary, held; null without one.
    static Kiln::SmartPtr<Kiln::Surface> Fetch(const Kiln::NarrowString& path);
    void Draw(Kiln::GfxContext& context, const Kiln::Surface& picture) const;

    Kiln::Rect area;   // where the picture is drawn, and how much of it
    Kiln::Rect source; // the part of the image drawn
    // Decoded by the first Render, which is const for its callers: the cache is mutable.
    mutable Kiln::SmartPtr<Kiln::Surface> image;   // null until first drawn (and without a dictionary)
    mutable Kiln::SmartPtr<Kiln::Surface> overlay; // drawn over the image
    mutable bool imageFetched = true;              // false while `file` waits to be decoded
    mutable bool overlayFetched = true;            // false while `overlayFile` waits to be decoded
    int imageWidth = 0;                            // 0 without image
    int imageHeight = 0;
    bool hasOverlay = false;
    Kiln::NarrowString file;        // the name last loaded
    Kiln::NarrowString overlayFile; // drawn over the image with the same source
    Horizontal alignX = Horizontal::Centre;
    Vertical alignY = Vertical::Centre;
};

} // namespace Echowood::UI
