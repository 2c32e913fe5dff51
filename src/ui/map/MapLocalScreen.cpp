/*
 * Sets up the local map screen on the global map's shared pane, with the global map as the map
 * key's target. On entry it points both maps' Back at where the player came from.
 */
#include "ui/map/MapLocalScreen.h"

#include "logic/PlayManager.h"
#include "ui/InterfaceIds.h"
#include "ui/UIManager.h"
#include "ui/map/MapScreen.h"

namespace Echowood::UI {

MapLocalScreen::MapLocalScreen(UIManager& owner, MapScreen& global)
    : MapScreenBase(owner, global.Map(), InterfaceLabel(u"Map_screen/map_scene"),
                    InterfaceLabel(u"Help/LocalMapScreen"), AppStateId::GlobalMap),
      globalMap(global) {}

void MapLocalScreen::OnEnter() {
    StartSounds(true);
    const AppStateId previous = manager.GetAppState().Previous();
    // Arriving from the global map keeps the Back target that was set on the earlier entry.
    if (previous != AppStateId::GlobalMap) {
        SetBackState(previous);
        globalMap.SetBackState(previous);
    }
    manager.GetPlayManager().ShowLocalMap();
    Unfold();
}

} // namespace Echowood::UI
