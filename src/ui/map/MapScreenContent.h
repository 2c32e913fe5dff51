#pragma once

#include "ui/UniversalUiControl.h"

#include <cstddef>

namespace Echowood::UI {

class PaneMap;

// What a map screen shows between its bars: the shared map pane, enabled with its arrows, laid
// out in the screen's area whenever the screen is entered (the play screen lays it out its own
// way during a journey). KEY_SELECT walks the listener through the places: the first press
// speaks where the player is, each further one the next place by distance, and after the last
// "ui_sfx/ding_down" sounds and the walk starts again.
class MapScreenContent : public UniversalUiControl {
public:
    // `pane` is the UI manager's one map pane, which outlives the content.
    MapScreenContent(UIManager& owner, UniversalScreen& ownerScreen, PaneMap& pane);

    void Render(Kiln::GfxContext& context) override;
    void SetArea(const Kiln::Rect& newArea) override;
    void OnEnter() override;
    void OnLeave() override;
    void Update(float seconds) override;
    void OnKeyDown(int key) override;
    void OnKeyUp(int key) override;
    void OnTouchDown(int x, int y) override;
    void OnTouchMove(int x, int y) override;
    void OnTouchUp(int x, int y) override;

private:
    // Cuts off what is being said and speaks the next place's description.
    void SpeakNextPlace();

    PaneMap& map;
    size_t walked = 0; // places of the walk spoken so far
};

} // namespace Echowood::UI
