/*
 * Forwards the play manager's calls to a MapDisplayControl and keeps its own copies of the places'
 * identifiers and coordinates, for centring and for ordering by distance. Keys and touches become
 * scrolls, drags and glides. After anything that can move the view, ShowArrows asks Movable which
 * ways are still open and shows the matching buttons. Update samples the offsets and the open ways
 * before stepping the display, so SoundMotion can compare before and after. A drag's duration is
 * counted only in Update, so a glide depends on Update running between touch down and touch up.
 */
#include "ui/map/PaneMap.h"

#include "Dirs.h"
#include "Log.h"
#include "kiln/input/KeyCodes.h"
#include "logic/Map.h"
#include "sound/SoundPlayer.h"
#include "ui/InterfaceIds.h"
#include "ui/UiFonts.h"

#include <algorithm>
#include <cmath>

namespace Echowood::UI {

namespace {

// The glide after a drag: the drag's mean speed, against the finger, slowed by this factor.
constexpr double kGlideDivisor = -1.5;

// Heard while the map moves, once every kMoveSoundPeriod; and where it cannot move further.
const Logic::ID kMoveSound = InterfaceSound(u"ui_sfx/map_move");
const Logic::ID kEdgeSound = InterfaceSound(u"ui_sfx/map_edge");
constexpr double kMoveSoundPeriod = 0.25; // seconds: the sound's 0.2 s and a breath

// Listed up, down, left, right, the same order Movable returns.
std::array<Kiln::NarrowString, 4> ArrowPictures() {
    const Kiln::NarrowString folder = RES_ROOT + "res/images/map/";
    return {folder + "up.png", folder + "down.png", folder + "left.png", folder + "right.png"};
}

} // namespace

PaneMap::PaneMap(Sound::SoundPlayer& soundPlayer, UiFonts& fonts)
    : player(soundPlayer), display(&fonts.Info(UiFonts::LOCATION)), buttons(*this, ArrowPictures()) {}

// A new picture changes how far the view can move, so the arrows are worked out again.
void PaneMap::SetMapPicture(const Kiln::NarrowString& path) {
    display.SetMapPicture(path);
    ShowArrows();
}

// Rebuilds the known list from scratch, in the order given, skipping null entries. The current
// place is left as it was, even if it is no longer in the list.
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
            // The place is still shown and listed, with an empty name.
            place.name.clear();
        }
        places.push_back(std::move(place));
        known.push_back({location->id, location->description, location->x, location->y});
    }
    display.SetPlaces(places);
}

void PaneMap::SetCurrentLocation(const Logic::Location* location) {
    // With no location, the here-mark and the current place are cleared, but the view is left
    // where it is.
    if (!location) {
        current.reset();
        display.ClearHere();
        return;
    }
    // Only values are copied, so current does not depend on the Location outliving this call.
    current = Known{location->id, location->description, location->x, location->y};
    display.MarkHere(location->x, location->y);
    CentreOnCurrent();
}

void PaneMap::CentreOnCurrent() {
    if (current) {
        display.CentreOn(current->x, current->y);
        ShowArrows();
    }
}

// Only records the line. The arrows follow the view on the next SetPathProgress, SetArea or
// Update.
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
    // The area is stored first because OnTouchDown tests touches against it. Display and buttons
    // take the new size before re-centring, since centring depends on that size.
    Place(newArea);
    display.SetArea(newArea);
    buttons.SetArea(newArea);
    // During a journey the view follows the traveller, not the place last marked.
    if (display.HasPath()) {
        // Applying the same progress again places the view for the new area.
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
        // The only place a drag's time grows, so a drag with no Update in between has zero seconds
        // and no glide.
        dragSeconds += seconds;
    }
    const double fromX = display.OffsetX();
    const double fromY = display.OffsetY();
    // Taken before the step so that SoundMotion can tell which ways this step closed.
    const std::array<bool, 4> couldMove = Movable();
    display.Update(seconds);
    ShowArrows();
    SoundMotion(seconds, display.OffsetX() != fromX || display.OffsetY() != fromY, couldMove);
}

std::array<bool, 4> PaneMap::Movable() const {
    return {display.CanMoveUp(), display.CanMoveDown(), display.CanMoveLeft(), display.CanMoveRight()};
}

// While still, the wait is kept at 0. In 0.1 s steps of motion, the sound plays on the first step
// (0 − 0.1 ≤ 0, wait 0.25), then the wait falls to 0.15, 0.05 and −0.05, so it plays again on the
// fourth step.
void PaneMap::SoundMotion(float seconds, bool moved, const std::array<bool, 4>& couldMove) {
    if (!moved) {
        moveSoundWait = 0; // the next movement is heard at once
        return;
    }
    moveSoundWait -= seconds;
    if (moveSoundWait <= 0) {
        player.SetUiSfx(kMoveSound);
        moveSoundWait = kMoveSoundPeriod;
    }
    // A way that was open before this step and is closed after it: the map ran into its edge.
    const std::array<bool, 4> canMove = Movable();
    // Returns at the first closed way, so reaching a corner gives one knock, not two.
    for (size_t way = 0; way < canMove.size(); ++way) {
        if (couldMove[way] && !canMove[way]) {
            player.SetUiSfx(kEdgeSound);
            return;
        }
    }
}

void PaneMap::ShowArrows() {
    const std::array<bool, 4> canMove = Movable();
    for (auto direction :
         {MapButtonManager::Up, MapButtonManager::Down, MapButtonManager::Left, MapButtonManager::Right}) {
        // canMove is indexed by the direction itself, so Movable's order must match the values of
        // MapButtonManager's directions. The buttons' shown flags are set even while arrowsShown
        // is false; Render just skips them.
        buttons.SetShown(direction, canMove[direction]);
    }
}

void PaneMap::OnKeyDown(int key) {
    if (!enabled) {
        return;
    }
    const std::array<bool, 4> canMove = Movable();
    // The knock plays, but the scroll below is still requested. How far the view then moves is up
    // to the display.
    const bool refused = (key == Kiln::KEY_UP && !canMove[MapButtonManager::Up]) ||
                         (key == Kiln::KEY_DOWN && !canMove[MapButtonManager::Down]) ||
                         (key == Kiln::KEY_LEFT && !canMove[MapButtonManager::Left]) ||
                         (key == Kiln::KEY_RIGHT && !canMove[MapButtonManager::Right]);
    if (refused) {
        player.SetUiSfx(kEdgeSound);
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

// Not gated by enabled, so a key held down when the pane was disabled is still released.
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
    // Shown arrow buttons get the touch first. Only a touch they do not take, inside the pane's
    // area, starts a drag.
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
    // Any glide is halted so that the map follows the finger from rest.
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
    // The offset moves against the finger: a 10 px drag right gives MoveBy(−10, 0).
    display.MoveBy(-dx, -dy);
    ShowArrows();
}

void PaneMap::OnTouchUp(int x, int y) {
    // The buttons always get the release, even without a drag, so a pressed arrow is let go.
    buttons.OnTouchUp(x, y);
    if (!dragging) {
        return;
    }
    dragging = false;
    // A drag let go of before any time was counted has no speed to glide at.
    if (dragSeconds > 0) {
        // A 300 px drag right over 0.5 s gives 600 px/s; divided by −1.5 that is −400. This is the
        // same sign as the drag's MoveBy(−dx), so the map keeps going the way it was dragged.
        display.Glide(dragDistanceX / dragSeconds / kGlideDivisor,
                      dragDistanceY / dragSeconds / kGlideDivisor);
    }
}

void PaneMap::SetEnabled(bool on) {
    // Disabling ends a drag without a glide, and OnTouchUp then returns early.
    enabled = on;
    if (!on) {
        dragging = false;
        display.StopMotion();
    }
}

// Works on a copy, so known keeps its order. Every entry with the current identifier is removed,
// and the current place is then put first from its own copy, even if it is absent from known.
std::vector<PaneMap::Spoken> PaneMap::PlacesByDistance() const {
    std::vector<Known> order = known;
    std::vector<Spoken> result;
    if (current) {
        std::erase_if(order, [this](const Known& place) { return place.id == current->id; });
        const auto distance = [this](const Known& place) {
            // With the current place at (0, 0), places at (6, 8) and (3, 4) are 10 and 5 away, so
            // (3, 4) comes first. The stable sort keeps ties in known's order.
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
