/*
 * Reads scroll settings from an XML file and shows a picture through a pane at a vertical offset.
 * Read starts from the defaults and keeps each value only when present and valid. Load, SetArea
 * and SetTop each call Place, so the picture's rectangle follows the pane and `top`; Render clips
 * to the pane.
 */
#include "ui/screens/PaneScrollingPicture.h"

#include "Dirs.h"
#include "kiln/graphics/GfxContext.h"
#include "kiln/xml/Xml.h"
#include "kiln/xml/XmlElement.h"
#include "logic/XmlValue.h"

#include <algorithm>
#include <cmath>

namespace Echowood::UI {

ScrollSettings ScrollSettings::Read(const Kiln::NarrowString& file, bool withDelays) {
    ScrollSettings settings;
    if (!Dirs::CheckFile(file)) {
        return settings;
    }
    Kiln::SmartPtr<Kiln::Xml> document = Logic::LoadXmlDocument(file);
    if (!document || !document->Root()) {
        return settings;
    }
    const Kiln::XmlElement root(document->Root());
    Logic::GetXmlValue(root, "velocity", settings.velocity);
    // A velocity under 1, such as 0 or a negative value, falls back to the default of 50.
    if (settings.velocity < 1) {
        settings.velocity = ScrollSettings().velocity;
    }
    // Optional: a file without it (the credits, an older instructions file) keeps the default.
    Logic::GetXmlValue(root, "line", settings.line, false);
    if (settings.line < 1) {
        settings.line = ScrollSettings().line;
    }
    if (withDelays) {
        Logic::GetXmlValue(root, "delay_intro", settings.delayIntro);
        Logic::GetXmlValue(root, "delay_outro", settings.delayOutro);
    }
    Kiln::NarrowString image;
    // An empty image element leaves `picture` empty.
    if (Logic::GetXmlValue(root, "image", image) && !image.empty()) {
        settings.picture = RES_ROOT + "res/" + image;
    }
    return settings;
}

void PaneScrollingPicture::Load(const Kiln::NarrowString& file) {
    shown.Load(file);
    Place();
}

void PaneScrollingPicture::SetArea(const Kiln::Rect& newArea) {
    Pane::SetArea(newArea);
    Place();
}

void PaneScrollingPicture::SetTop(float newTop) {
    top = newTop;
    Place();
}

float PaneScrollingPicture::LowestFillingTop() const {
    // Example: a 300-pixel pane over a 1000-pixel picture gives -700, where the picture's bottom
    // meets the pane's bottom; a 200-pixel picture gives 0.
    return std::min(0.0f, static_cast<float>(area.height - shown.Height()));
}

void PaneScrollingPicture::Place() {
    // The offset is rounded to whole pixels; the width is the pane's, the height the picture's.
    shown.SetArea({area.x, area.y + static_cast<int>(std::lround(top)), area.width, shown.Height()});
}

void PaneScrollingPicture::Render(Kiln::GfxContext& context) {
    Pane::Render(context);
    const Kiln::Rect previous = context.GetClip();
    const int left = std::max(previous.x, area.x);
    const int right = std::min(previous.x + previous.width, area.x + area.width);
    const int upper = std::max(previous.y, area.y);
    const int lower = std::min(previous.y + previous.height, area.y + area.height);
    // A pane wholly outside the current clip draws nothing and leaves the clip unchanged.
    if (right <= left || lower <= upper) {
        return;
    }
    context.SetClip({left, upper, right - left, lower - upper});
    shown.Render(context);
    context.SetClip(previous);
}

} // namespace Echowood::UI
