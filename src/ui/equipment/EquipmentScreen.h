#pragma once

#include "ui/UniversalScreen.h"
#include "ui/equipment/EquipmentScreenContent.h"
#include "ui/equipment/EquipmentStory.h"

namespace Echowood::UI {

class ItemScreen;

// The equipment: its title, the list of groups, and Back (to the play screen or the in-game menu,
// whichever opened it). The story's music goes on underneath.
class EquipmentScreen : public UniversalScreen {
public:
    EquipmentScreen(UIManager& manager, ItemScreen& itemScreen, const EquipmentStory& story);

    void CreateContent(const Kiln::Rect& area) override;
    AppStateId BackTarget() const override;
    // KEY_GAMING_A continues the game.
    bool HandleScreenKey(int key, AppStateId& targetState) override;
    EquipmentScreenContent& GetContent() const;

private:
    ItemScreen& itemScreen;
    EquipmentStory story;
};

} // namespace Echowood::UI
