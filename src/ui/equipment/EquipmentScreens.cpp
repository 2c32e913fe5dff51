/*
 * Registers the item screen and the equipment screen with the UI manager, giving the equipment
 * screen a reference to the item screen. The reference is taken before the pointer is moved into
 * the manager; the ItemScreen object itself does not move.
 */
#include "ui/equipment/EquipmentScreens.h"

#include "ui/UIManager.h"
#include "ui/equipment/EquipmentScreen.h"
#include "ui/equipment/ItemScreen.h"

#include <memory>

namespace Echowood::UI {

void AddEquipmentScreens(UIManager& manager, const EquipmentStory& story) {
    auto items = std::make_unique<ItemScreen>(manager, story);
    ItemScreen& itemScreen = *items;
    manager.AddScreen(ScreenId::Item, std::move(items));
    manager.AddScreen(ScreenId::Equipment, std::make_unique<EquipmentScreen>(manager, itemScreen, story));
}

} // namespace Echowood::UI
