#pragma once

#include "ui/equipment/EquipmentStory.h"

namespace Echowood::UI {

class UIManager;

// Adds the equipment screen and the item screen it opens to `manager`.
void AddEquipmentScreens(UIManager& manager, const EquipmentStory& story);

} // namespace Echowood::UI
