#pragma once

#include "ui/map/MapScreenBase.h"

namespace Echowood::UI {

class MapScreen;

// The map of the scene the player is in, the current place in the middle. Opened from the play
// screen or the in-game menu, where Back returns to; from here the map key leads to the global
// map, whose Back comes back here.
class MapLocalScreen : public MapScreenBase {
public:
    // `globalMap` shares its pane and Back target with this screen; it outlives this screen.
    MapLocalScreen(UIManager& owner, MapScreen& globalMap);

    // Unless the player comes from the global map, Back of both maps leads to where they came
    // from; the play manager shows the scene's map; the title, the unfold sound; gestures off.
    void OnEnter() override;

private:
    MapScreen& globalMap;
};

} // namespace Echowood::UI
