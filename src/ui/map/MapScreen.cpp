/*
 * Builds the global map screen, which creates and owns the one PaneMap. The public constructor
 * makes the pane and hands it to the private one, so the base can bind its reference before the
 * pane is moved into ownedPane.
 */
#include "ui/map/MapScreen.h"

#include "logic/PlayManager.h"
#include "ui/InterfaceIds.h"
#include "ui/UIManager.h"
#include "ui/map/PaneMap.h"

namespace Echowood::UI {

MapScreen::MapScreen(UIManager& owner)
    : MapScreen(owner, std::make_unique<PaneMap>(owner.GetSoundPlayer(), owner.GetFonts())) {}

MapScreen::MapScreen(UIManager& owner, std::unique_ptr<PaneMap> mapPane)
    : MapScreenBase(owner, *mapPane, InterfaceLabel(u"Map_screen/map_global"),
                    InterfaceLabel(u"Help/GlobalMapScreen"), AppStateId::LocalMap),
      ownedPane(std::move(mapPane)) {}

// Defined here, where PaneMap is a complete type, as the unique_ptr's deleter needs.
MapScreen::~MapScreen() = default;

void MapScreen::OnEnter() {
    manager.GetPlayManager().ShowGlobalMap();
    StartSounds(true);
    Unfold();
}

} // namespace Echowood::UI
