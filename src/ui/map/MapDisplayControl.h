#pragma once

#include "logic/ID.h"
#include "ui/Pane.h"
#include "ui/TextLabel.h"
#include "ui/UiPicture.h"

#include <vector>

namespace Echowood::UI {

struct FontInfo;

// The map itself inside its pane: the part of the map picture under the view offset, the
// journey's steps, a marker and a name for every place shown, and the places' own pictures.
// Moves the view: a held arrow scrolls at `kScrollSpeed`; a released one, or a drag let go of,
// runs down by `kRunDown`. After every move the offset is clamped to the picture, or, along an
// axis where the picture is no larger than the view, set to centre it.
//
// Main thread only.
class MapDisplayControl : public Pane {
public:
    // What the map shows of one place. Coordinates are pixels of the map picture.
    struct ShownPlace {
        Logic::ID id;
        int x = 0;
        int y = 0;
        Kiln::WideString name;    // drawn under the marker; may be empty
        Kiln::NarrowString image; // a picture of the place's own, or empty
    };
    enum Axis : int { Horizontal = 0, Vertical = 1 };

    static constexpr double kScrollSpeed = 300; // pixels per second while an arrow is held
    static constexpr double kRunDown = 2000;    // pixels per second lost each second once let go
    static constexpr Kiln::Color kNameColour{48, 48, 48, 255};
    static constexpr int kNameSize = 240; // the square each name is set in

    // `locationFont` draws the names; the UI manager's, it outlives the control.
    explicit MapDisplayControl(FontInfo* locationFont);

    void SetMapPicture(const Kiln::NarrowString& file);
    void SetPlaces(const std::vector<ShownPlace>& newPlaces);
    // Marks the player's own place, at (x, y) of the map picture, with the "you are here"
    // picture over everything else; `ClearHere` takes the mark away.
    void MarkHere(int x, int y);
    void ClearHere() { hereShown = false; }
    bool IsHereMarked() const { return hereShown; }
    const UiPicture& HerePicture() const { return herePicture; }
    // The left edge of a place's name box, kNameSize wide and centred on `placeX` where the name
    // fits; a name of `textWidth` pixels that would run past an edge of a map `mapWidth` wide is
    // moved in just far enough to show whole (a name wider than the map keeps its left end).
    static int NameLeft(int placeX, int textWidth, int mapWidth);
    // The view: keeps the offset inside the new size's limits.
    void SetArea(const Kiln::Rect& newArea) override;
    void Render(Kiln::GfxContext& context) override;
    // Runs the motion down and moves the view.
    void Update(float seconds) override;

    // Puts (x, y) of the map picture in the middle of the view, as far as the limits allow.
    void CentreOn(double x, double y);
    // An arrow held: `direction` -1 or 1 along `axis`, at full speed until released.
    void Scroll(Axis axis, int direction);
    // The arrow of `axis` let go of: that axis runs down.
    void ReleaseScroll(Axis axis);
    // Stops at once, as a finger put down does.
    void StopMotion();
    // Shifts the view by (dx, dy) pixels of the map.
    void MoveBy(double dx, double dy);
    // Sets the view moving at (vx, vy) pixels per second, running down at once.
    void Glide(double vx, double vy);

    // The journey from (ax, ay) to (bx, by): one step picture every step-picture diagonal.
    void SetPath(int ax, int ay, int bx, int by);
    // `progress` 0 to 1 (held to that range): the steps up to it show and the view is centred
    // on the point reached.
    void SetPathProgress(double progress);
    void ResetPath();

    double OffsetX() const { return offsetX; }
    double OffsetY() const { return offsetY; }
    double VelocityX() const { return velocity[Horizontal]; }
    double VelocityY() const { return velocity[Vertical]; }
    bool IsMoving() const { return velocity[Horizontal] != 0 || velocity[Vertical] != 0; }
    // Whether the view can move further that way: the arrows shown.
    bool CanMoveUp() const { return offsetY > 0; }
    bool CanMoveDown() const { return offsetY < mapPicture.Height() - area.height; }
    bool CanMoveLeft() const { return offsetX > 0; }
    bool CanMoveRight() const { return offsetX < mapPicture.Width() - area.width; }
    const UiPicture& MapPicture() const { return mapPicture; }
    const std::vector<ShownPlace>& Places() const { return places; }
    const TextLabel& NameLabel(size_t index) const { return labels[index]; }
    int StepCount() const { return pathShown ? stepCount : 0; }
    // Steps drawn: 0 up to and including this index; -1 without a journey.
    int StepsShown() const { return pathShown ? stepsShown : -1; }
    bool HasPath() const { return pathShown; }
    double PathProgress() const { return pathProgress; }

private:
    void Clamp();
    // Places the names under their markers, in map picture coordinates, and, for the names
    // already measured, inside the map picture.
    void LayoutNames();

    UiPicture mapPicture{UiPicture::Horizontal::Left, UiPicture::Vertical::Top};
    UiPicture stepPicture;
    UiPicture locationPicture;
    UiPicture herePicture; // "you are here", centred on the player's place
    bool hereShown = false;
    double stepSpacing = 0; // the step picture's diagonal
    FontInfo* font;
    std::vector<ShownPlace> places;
    std::vector<TextLabel> labels;       // one per place, in map picture coordinates
    std::vector<int> nameWidths;         // each name's width once drawn; -1 before
    std::vector<UiPicture> placeMarkers; // the places' own pictures, where they have one
    double offsetX = 0;                  // the map picture's point at the view's top left
    double offsetY = 0;
    double velocity[2] = {0, 0}; // pixels per second
    bool keyHeld[2] = {false, false};
    bool coasting[2] = {false, false}; // the axis runs down
    bool pathShown = false;
    double pathStartX = 0;
    double pathStartY = 0;
    double pathEndX = 0;
    double pathEndY = 0;
    int stepCount = 0;
    double stepDeltaX = 0;
    double stepDeltaY = 0;
    int stepsShown = 0;
    double pathProgress = 0; // as last set, 0 to 1
};

} // namespace Echowood::UI
