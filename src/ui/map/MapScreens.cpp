/*
 * Creates the global map screen, then the local one with a reference to it, and registers both.
 * FindPaneMap reaches the map pane through the screen registered as GlobalMap, or returns null if
 * that is not a MapScreen.
 */
#include "ui/map/MapScreens.h"

#include "ui/UIManager.h"
#include "ui/map/MapLocalScreen.h"
#include "ui/map/MapScreen.h"

namespace Echowood::UI {

void AddMapScreens(UIManager& manager) {
    auto global = std::make_unique<MapScreen>(manager);
    auto local = std::make_unique<MapLocalScreen>(manager, *global);
    manager.AddScreen(ScreenId::GlobalMap, std::move(global));
    manager.AddScreen(ScreenId::LocalMap, std::move(local));
}

PaneMap* FindPaneMap(const UIManager& manager) {
    auto* global = dynamic_cast<MapScreen*>(manager.GetScreen(ScreenId::GlobalMap));
    return global ? &global->Map() : nullptr;
}

} // namespace Echowood::UI
