#pragma once

#include "logic/ID.h"
#include "logic/PlayViews.h"
#include "ui/Pane.h"
#include "ui/map/MapButtonManager.h"
#include "ui/map/MapDisplayControl.h"

#include <array>
#include <optional>
#include <vector>

namespace Echowood::Sound {
class SoundPlayer;
}

namespace Echowood::UI {

class UiFonts;

// The one map view of the interface, shared by the two map screens and by the play screen during
// a journey: what it shows is whatever the play manager last set. Arrow keys and drags move the
// map while the pane is enabled; arrow buttons at its edges show where the view can still move,
// unless the owner hides them (the play screen does during a journey).
//
// Main thread only.
class PaneMap : public Pane, public Logic::MapView {
public:
    // A known place as the listener walks through them.
    struct Spoken {
        Logic::ID location;
        Logic::ID description; // the dialog that describes it
    };

    // `player` finds the places' description dialogs; `fonts` gives the names' font. Both outlive
    // the pane.
    PaneMap(Sound::SoundPlayer& player, UiFonts& fonts);

    // The play manager's calls.
    void SetMapPicture(const Kiln::NarrowString& path) override;
    // A place whose description dialog is missing is reported each time and keeps an empty name.
    void SetLocations(const std::vector<const Logic::Location*>& locations) override;
    void SetCurrentLocation(const Logic::Location* location) override;
    void SetPath(const Logic::Location& from, const Logic::Location& to) override;
    void SetPathProgress(float progress) override;
    void ResetPath() override;

    // Lays out the map and its arrows and centres again: on the journey's point reached while
    // one is shown, otherwise on the current place.
    void SetArea(const Kiln::Rect& newArea) override;
    void Render(Kiln::GfxContext& context) override;
    void Update(float seconds) override;
    // Arrow keys scroll while the pane is enabled, and are heard: the movement sound repeats
    // while the map moves, a knock says it cannot move further that way (pressed there, or run
    // into the edge). A release always lets go.
    void OnKeyDown(int key) override;
    void OnKeyUp(int key) override;
    // A touch on a shown arrow acts as its key; elsewhere in the pane it starts a drag, which
    // stops the map. Returns whether the pane took the touch.
    bool OnTouchDown(int x, int y);
    void OnTouchMove(int x, int y);
    // Ends a drag: the map glides on at the drag's mean speed divided by 1.5, and runs down.
    void OnTouchUp(int x, int y);

    // Clear: keys and touches are ignored and the map stops.
    void SetEnabled(bool on);
    bool IsEnabled() const { return enabled; }
    void SetArrowsShown(bool shown) { arrowsShown = shown; }
    bool AreArrowsShown() const { return arrowsShown; }

    // The current place first, then every other place shown by distance from it (nearer first,
    // equal distances in identifier order). Without a current place, the places in identifier
    // order.
    std::vector<Spoken> PlacesByDistance() const;

    MapDisplayControl& Display() { return display; }
    const MapDisplayControl& Display() const { return display; }
    const MapButtonManager& Buttons() const { return buttons; }
    bool IsDragging() const { return dragging; }

private:
    struct Known {
        Logic::ID id;
        Logic::ID description;
        int x = 0;
        int y = 0;
    };

    void CentreOnCurrent();
    void ShowArrows();
    // Whether the view can move further up, down, left and right (MapButtonManager's order).
    std::array<bool, 4> Movable() const;
    // After a step of the motion: the soft movement sound while the map moves, a knock when the
    // step brought it to an edge.
    void SoundMotion(float seconds, bool moved, const std::array<bool, 4>& couldMove);

    Sound::SoundPlayer& player;
    MapDisplayControl display;
    MapButtonManager buttons;
    bool enabled = true;
    bool arrowsShown = true;
    std::vector<Known> known;     // the places shown, in identifier order
    std::optional<Known> current; // where the player is
    bool dragging = false;
    Kiln::Point lastTouch;
    double dragDistanceX = 0; // the finger's movement in this drag
    double dragDistanceY = 0;
    double dragSeconds = 0;
    double moveSoundWait = 0; // seconds until the movement sound is due again while the map moves
};

} // namespace Echowood::UI
