#include "ui/map/PaneMap.h"

#include "Dirs.h"
#include "Log.h"
#include "kiln/input/KeyCodes.h"
#include "logic/Map.h"
#include "sound/SoundPlayer.h"
#include "ui/UiFonts.h"

#include <algorithm>
#include <cmath>

namespace Echowood::UI {

namespace {

// The glide after a drag: the drag's mean speed, against the finger, slowed by this factor.
constexpr double kGlideDivisor = -1.5;

std::array<Kiln::NarrowString, 4> ArrowPictures() {
    const Kiln::NarrowString folder = RES_ROOT + "res/images/map/";
    return {folder + "up.png", folder + "down.png", folder + "left.png", folder + "right.png"};
}

} // namespace

PaneMap::PaneMap(Sound::SoundPlayer& soundPlayer, UiFonts& fonts)
    : player(soundPlayer), display(&fonts.Info(UiFonts::LOCATION)), buttons(*this, ArrowPictures()) {}

void PaneMap::SetMapPicture(const Kiln::NarrowString& path) {
    display.SetMapPicture(path);
    ShowArrows();
}

void PaneMap::SetLocations(const std::vector<const Logic::Location*>& locations) {
    known.clear();
    std::vector<MapDisplayControl::ShownPlace> places;
    for (const Logic::Location* location : locations) {
        if (!location) {
            continue;
        }
        MapDisplayControl::ShownPlace place{location->id, location->x, location->y, {}, location->image};
        if (!player.GetDialogText(location->description, place.name)) {
            Log(LogLevel::Error, "PLOT ERROR Missing location description dialog.");
            place.name.clear();
        }
        places.push_back(std::move(place));
        known.push_back({location->id, location->description, location->x, location->y});
    }
    display.SetPlaces(places);
}

void PaneMap::SetCurrentLocation(const Logic::Location* location) {
    if (!location) {
        current.reset();
        return;
    }
    current = Known{location->id, location->description, location->x, location->y};
    CentreOnCurrent();
}

void PaneMap::CentreOnCurrent() {
    if (current) {
        display.CentreOn(current->x, current->y);
        ShowArrows();
    }
}

void PaneMap::SetPath(const Logic::Location& from, const Logic::Location& to) {
    display.SetPath(from.x, from.y, to.x, to.y);
}

void PaneMap::SetPathProgress(float progress) {
    display.SetPathProgress(progress);
    ShowArrows();
}

void PaneMap::ResetPath() {
    display.ResetPath();
}

void PaneMap::SetArea(const Kiln::Rect& newArea) {
    Place(newArea);
    display.SetArea(newArea);
    buttons.SetArea(newArea);
    // During a journey the view follows the traveller, not the place last marked.
    if (display.HasPath()) {
        display.SetPathProgress(display.PathProgress());
    } else {
        CentreOnCurrent();
    }
    ShowArrows();
}

void PaneMap::Render(Kiln::GfxContext& context) {
    display.Render(context);
    if (arrowsShown) {
        buttons.Render(context);
    }
}

void PaneMap::Update(float seconds) {
    if (dragging) {
        dragSeconds += seconds;
    }
    display.Update(seconds);
    ShowArrows();
}

void PaneMap::ShowArrows() {
    buttons.SetShown(MapButtonManager::Up, display.CanMoveUp());
    buttons.SetShown(MapButtonManager::Down, display.CanMoveDown());
    buttons.SetShown(MapButtonManager::Left, display.CanMoveLeft());
    buttons.SetShown(MapButtonManager::Right, display.CanMoveRight());
}

void PaneMap::OnKeyDown(int key) {
    if (!enabled) {
        return;
    }
    switch (key) {
    case Kiln::KEY_LEFT:
        display.Scroll(MapDisplayControl::Horizontal, -1);
        break;
    case Kiln::KEY_RIGHT:
        display.Scroll(MapDisplayControl::Horizontal, 1);
        break;
    case Kiln::KEY_UP:
        display.Scroll(MapDisplayControl::Vertical, -1);
        break;
    case Kiln::KEY_DOWN:
        display.Scroll(MapDisplayControl::Vertical, 1);
        break;
    default:
        break;
    }
}

void PaneMap::OnKeyUp(int key) {
    if (key == Kiln::KEY_LEFT || key == Kiln::KEY_RIGHT) {
        display.ReleaseScroll(MapDisplayControl::Horizontal);
    } else if (key == Kiln::KEY_UP || key == Kiln::KEY_DOWN) {
        display.ReleaseScroll(MapDisplayControl::Vertical);
    }
}

bool PaneMap::OnTouchDown(int x, int y) {
    if (!enabled) {
        return false;
    }
    if (arrowsShown && buttons.OnTouchDown(x, y)) {
        return true;
    }
    if (!Contains(area, x, y)) {
        return false;
    }
    dragging = true;
    lastTouch = {x, y};
    dragDistanceX = 0;
    dragDistanceY = 0;
    dragSeconds = 0;
    display.StopMotion();
    return true;
}

void PaneMap::OnTouchMove(int x, int y) {
    if (!dragging) {
        return;
    }
    const int dx = x - lastTouch.x;
    const int dy = y - lastTouch.y;
    lastTouch = {x, y};
    dragDistanceX += dx;
    dragDistanceY += dy;
    display.MoveBy(-dx, -dy);
    ShowArrows();
}

void PaneMap::OnTouchUp(int x, int y) {
    buttons.OnTouchUp(x, y);
    if (!dragging) {
        return;
    }
    dragging = false;
    // A drag let go of before any time was counted has no speed to glide at.
    if (dragSeconds > 0) {
        display.Glide(dragDistanceX / dragSeconds / kGlideDivisor,
                      dragDistanceY / dragSeconds / kGlideDivisor);
    }
}

void PaneMap::SetEnabled(bool on) {
    enabled = on;
    if (!on) {
        dragging = false;
        display.StopMotion();
    }
}

std::vector<PaneMap::Spoken> PaneMap::PlacesByDistance() const {
    std::vector<Known> order = known;
    std::vector<Spoken> result;
    if (current) {
        std::erase_if(order, [this](const Known& place) { return place.id == current->id; });
        const auto distance = [this](const Known& place) {
            return std::hypot(place.x - current->x, place.y - current->y);
        };
        std::stable_sort(order.begin(), order.end(),
                         [&](const Known& a, const Known& b) { return distance(a) < distance(b); });
        result.push_back({current->id, current->description});
    }
    for (const Known& place : order) {
        result.push_back({place.id, place.description});
    }
    return result;
}

} // namespace Echowood::UI
