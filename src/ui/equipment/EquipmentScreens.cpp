#include "ui/equipment/EquipmentScreens.h"

#include "ui/UIManager.h"
#include "ui/equipment/EquipmentScreen.h"
#include "ui/equipment/ItemScreen.h"

#include <memory>

namespace Echowood::UI {

void AddEquipmentScreens(UIManager& manager, const EquipmentStory& story) {
    auto items = std::make_unique<ItemScreen>(manager, story);
    ItemScreen& itemScreen = *items;
    manager.AddScreen(ItemScreen::kScreenNumber, std::move(items));
    manager.AddScreen(EquipmentScreen::kScreenNumber,
                      std::make_unique<EquipmentScreen>(manager, itemScreen, story));
}

} // namespace Echowood::UI
