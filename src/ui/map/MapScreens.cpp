#include "ui/map/MapScreens.h"

#include "ui/UIManager.h"
#include "ui/map/MapLocalScreen.h"
#include "ui/map/MapScreen.h"

namespace Echowood::UI {

void AddMapScreens(UIManager& manager) {
    auto global = std::make_unique<MapScreen>(manager);
    auto local = std::make_unique<MapLocalScreen>(manager, *global);
    manager.AddScreen(MapScreen::kScreenNumber, std::move(global));
    manager.AddScreen(MapLocalScreen::kScreenNumber, std::move(local));
}

PaneMap* FindPaneMap(const UIManager& manager) {
    auto* global = dynamic_cast<MapScreen*>(manager.GetScreen(MapScreen::kScreenNumber));
    return global ? &global->Map() : nullptr;
}

} // namespace Echowood::UI
