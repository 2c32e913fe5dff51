/*
 * Keeps a scrolling view into a map picture. The offset is the map pixel at the view's top left;
 * key scrolling, drags, glides and journey progress move it, and it is clamped after each move.
 * Render shifts the context origin, so the map, steps, markers, names and the here mark are all
 * drawn in map pixels. Update runs coasting axes down and applies their velocity.
 */
#include "ui/map/MapDisplayControl.h"

#include "Dirs.h"
#include "kiln/graphics/GfxContext.h"

#include <algorithm>
#include <cmath>

namespace Echowood::UI {

namespace {

// `value` moved toward 0 by `amount`, never past it.
double RunDown(double value, double amount) {
    // The sign never flips: a value of -50 with an amount of 80 gives 0, not 30.
    return value > 0 ? std::max(0.0, value - amount) : std::min(0.0, value + amount);
}

} // namespace

MapDisplayControl::MapDisplayControl(FontInfo* locationFont) : font(locationFont) {
    stepPicture.Load(RES_ROOT + "res/images/map/map_step.png");
    locationPicture.Load(RES_ROOT + "res/images/map/map_location.png");
    herePicture.Load(RES_ROOT + "res/images/map/map_you_are_here.png");
    // Steps are spaced by the step picture's diagonal, so a 3 by 4 picture spaces them 5 pixels
    // apart. A picture with no size gives 0, which SetPath treats as no steps.
    stepSpacing = std::hypot(stepPicture.Width(), stepPicture.Height());
}

void MapDisplayControl::SetMapPicture(const Kiln::NarrowString& file) {
    mapPicture.Load(file);
    // The map picture stays at the origin of its own coordinates; Render moves the context origin
    // instead of moving the picture.
    mapPicture.SetArea({0, 0, mapPicture.Width(), mapPicture.Height()});
    LayoutNames();
    Clamp();
}

void MapDisplayControl::SetPlaces(const std::vector<ShownPlace>& newPlaces) {
    places = newPlaces;
    labels.assign(places.size(), TextLabel());
    nameWidths.assign(places.size(), -1);
    placeMarkers.clear();
    for (size_t i = 0; i < places.size(); ++i) {
        TextLabel& label = labels[i];
        label.SetFont(font);
        label.SetColour(kNameColour);
        label.SetAlignment(Kiln::Text::Alignment::Centre);
        label.SetText(places[i].name);
        if (!places[i].image.empty()) {
            // placeMarkers holds only the places that have an image, so its indices do not line up
            // with places.
            UiPicture& marker = placeMarkers.emplace_back();
            marker.Load(places[i].image);
            marker.SetArea({places[i].x - marker.Width() / 2, places[i].y - marker.Height() / 2,
                            marker.Width(), marker.Height()});
        }
    }
    LayoutNames();
}

void MapDisplayControl::MarkHere(int x, int y) {
    hereShown = true;
    herePicture.SetArea({x - herePicture.Width() / 2, y - herePicture.Height() / 2, herePicture.Width(),
                         herePicture.Height()});
}

int MapDisplayControl::NameLeft(int placeX, int textWidth, int mapWidth) {
    const int centred = placeX - kNameSize / 2;
    if (textWidth <= 0 || mapWidth <= 0) {
        return centred; // not measured yet, or no map: nothing to keep inside
    }
    // The text sits in the middle of its box: (kNameSize - textWidth) / 2 from the box's left.
    const int textLeft = placeX - textWidth / 2;
    const int textRight = textLeft + textWidth;
    if (textRight > mapWidth) {
        // The shift is capped at textLeft, so a name wider than the map stops at the left edge.
        // With placeX 480, width 100 and map 500, the text spans 430..530, the shift is 30 and the
        // box left is 330, putting the text at 400..500.
        return centred - std::min(textRight - mapWidth, std::max(0, textLeft));
    }
    if (textLeft < 0) {
        // With placeX 20 and width 100, textLeft is -30, so the box moves 30 to the right and the
        // text starts at 0.
        return centred - textLeft;
    }
    return centred;
}

void MapDisplayControl::LayoutNames() {
    const int markerHeight = locationPicture.Height();
    for (size_t i = 0; i < places.size(); ++i) {
        const ShownPlace& place = places[i];
        // Starts one pixel under the marker, which is centred on the place.
        // A label set anew forgets its size until drawn again; the name's width stays the same.
        if (labels[i].Width() >= 0) {
            nameWidths[i] = labels[i].Width();
        }
        const Kiln::Rect box{NameLeft(place.x, nameWidths[i], mapPicture.Width()),
                             place.y - markerHeight / 2 + markerHeight + 1, kNameSize, kNameSize};
        // The label is set only when its box changed, because setting it makes the label forget
        // its measured width.
        if (!(labels[i].Area() == box)) {
            labels[i].SetArea(box);
        }
    }
}

void MapDisplayControl::SetArea(const Kiln::Rect& newArea) {
    Place(newArea);
    Clamp();
}

void MapDisplayControl::Clamp() {
    // A picture no larger than the view gets an offset that centres it: a 300-wide picture in a
    // 400-wide view gets -50.
    const auto limit = [](double offset, int pictureSize, int view) {
        if (pictureSize > view) {
            return std::clamp(offset, 0.0, static_cast<double>(pictureSize - view));
        }
        return (pictureSize - view) / 2.0;
    };
    offsetX = limit(offsetX, mapPicture.Width(), area.width);
    offsetY = limit(offsetY, mapPicture.Height(), area.height);
}

void MapDisplayControl::Render(Kiln::GfxContext& context) {
    const Kiln::Rect oldClip = context.GetClip();
    const Kiln::Point oldOrigin = context.GetOrigin();
    // The old clip and origin are saved first and restored at the end, so panes drawn later are
    // not affected.
    context.SetClip(area);
    // Everything below is placed in the map picture's own pixels.
    context.SetOrigin({oldOrigin.x + area.x - static_cast<int>(std::lround(offsetX)),
                       oldOrigin.y + area.y - static_cast<int>(std::lround(offsetY))});
    mapPicture.Render(context);
    if (pathShown) {
        // Steps 0 through stepsShown are drawn, never past stepCount; step 0 sits on the start
        // point.
        for (int i = 0; i <= stepsShown && i <= stepCount; ++i) {
            const double x = pathStartX + i * stepDeltaX;
            const double y = pathStartY + i * stepDeltaY;
            stepPicture.SetArea({static_cast<int>(x) - stepPicture.Width() / 2,
                                 static_cast<int>(y) - stepPicture.Height() / 2, stepPicture.Width(),
                                 stepPicture.Height()});
            stepPicture.Render(context);
        }
    }
    for (size_t i = 0; i < places.size(); ++i) {
        const ShownPlace& place = places[i];
        locationPicture.SetArea({place.x - locationPicture.Width() / 2,
                                 place.y - locationPicture.Height() / 2, locationPicture.Width(),
                                 locationPicture.Height()});
        locationPicture.Render(context);
        labels[i].Render(context);
    }
    for (const UiPicture& marker : placeMarkers) {
        marker.Render(context);
    }
    if (hereShown) {
        herePicture.Render(context);
    }
    // A name is measured when first drawn: from then on it is kept inside the map.
    LayoutNames();
    context.SetOrigin(oldOrigin);
    context.SetClip(oldClip);
}

void MapDisplayControl::Update(float frameSeconds) {
    const double seconds = frameSeconds;
    const double loss = kRunDown * seconds;
    // When both axes coast, speed is lost along the direction of motion, so a diagonal glide slows
    // without bending: at (300, 400) the speed is 500, and a loss of 100 scales both by 0.8 to
    // (240, 320).
    if (coasting[Horizontal] && coasting[Vertical]) {
        const double speed = std::hypot(velocity[Horizontal], velocity[Vertical]);
        const double scale = speed > loss ? (speed - loss) / speed : 0.0;
        velocity[Horizontal] *= scale;
        velocity[Vertical] *= scale;
    } else {
        for (int axis : {Horizontal, Vertical}) {
            if (coasting[axis]) {
                // Otherwise each coasting axis loses the full amount on its own, while an axis
                // whose key is held keeps its speed.
                velocity[axis] = RunDown(velocity[axis], loss);
            }
        }
    }
    for (int axis : {Horizontal, Vertical}) {
        // An axis stops coasting once its speed is exactly 0, which both RunDown and a zero scale
        // produce.
        if (coasting[axis] && velocity[axis] == 0) {
            coasting[axis] = false;
        }
    }
    offsetX += velocity[Horizontal] * seconds;
    offsetY += velocity[Vertical] * seconds;
    Clamp();
}

void MapDisplayControl::CentreOn(double x, double y) {
    offsetX = x - area.width / 2.0;
    offsetY = y - area.height / 2.0;
    Clamp();
}

void MapDisplayControl::Scroll(Axis axis, int direction) {
    velocity[axis] = direction < 0 ? -kScrollSpeed : kScrollSpeed;
    keyHeld[axis] = true;
    coasting[axis] = false;
}

void MapDisplayControl::ReleaseScroll(Axis axis) {
    // Only an axis whose key was held starts coasting, so a release after StopMotion or Glide
    // changes nothing.
    if (keyHeld[axis]) {
        keyHeld[axis] = false;
        coasting[axis] = true;
    }
}

void MapDisplayControl::StopMotion() {
    for (int axis : {Horizontal, Vertical}) {
        velocity[axis] = 0;
        keyHeld[axis] = false;
        coasting[axis] = false;
    }
}

void MapDisplayControl::MoveBy(double dx, double dy) {
    offsetX += dx;
    offsetY += dy;
    Clamp();
}

void MapDisplayControl::Glide(double vx, double vy) {
    velocity[Horizontal] = vx;
    velocity[Vertical] = vy;
    for (int axis : {Horizontal, Vertical}) {
        keyHeld[axis] = false;
        // Only axes with a nonzero speed coast; an axis at 0 is never marked as coasting.
        coasting[axis] = velocity[axis] != 0;
    }
}

void MapDisplayControl::SetPath(int ax, int ay, int bx, int by) {
    pathShown = true;
    pathStartX = ax;
    pathStartY = ay;
    pathEndX = bx;
    pathEndY = by;
    // Without a step picture there is no spacing to count steps by: the journey draws none.
    const double distance = std::hypot(bx - ax, by - ay);
    // A 300-pixel journey with 5-pixel spacing has 60 steps, and at full progress steps 0 to 60
    // show: 61 pictures, the last exactly on the end point.
    stepCount = stepSpacing > 0 ? static_cast<int>(std::floor(distance / stepSpacing)) : 0;
    stepDeltaX = stepCount > 0 ? (bx - ax) / static_cast<double>(stepCount) : 0;
    stepDeltaY = stepCount > 0 ? (by - ay) / static_cast<double>(stepCount) : 0;
    stepsShown = 0;
    pathProgress = 0;
}

void MapDisplayControl::SetPathProgress(double progress) {
    if (!pathShown) {
        return;
    }
    // NaN or infinite progress counts as 0; any other value is held to 0..1.
    const double t = std::isfinite(progress) ? std::clamp(progress, 0.0, 1.0) : 0.0;
    pathProgress = t;
    stepsShown = static_cast<int>(std::floor(stepCount * t));
    CentreOn(pathStartX + t * (pathEndX - pathStartX), pathStartY + t * (pathEndY - pathStartY));
}

void MapDisplayControl::ResetPath() {
    pathShown = false;
    stepCount = 0;
    stepsShown = 0;
}

} // namespace Echowood::UI
