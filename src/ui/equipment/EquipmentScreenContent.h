#pragma once

#include "logic/ID.h"
#include "ui/MenuGroup.h"
#include "ui/UniversalScreen.h"
#include "ui/UniversalUiControl.h"
#include "ui/equipment/EquipmentStory.h"

#include <vector>

namespace Echowood::UI {

class ItemScreen;

// The groups of which the player holds something, as a spoken menu of the groups' names (the
// story's dialogs), then Back. Choosing a group opens the item screen on it.
//
// The list is made again on every entry except on returning from the item screen, so that the
// selected group and the place Back leads to survive a visit to a group. Opened from the play
// screen, the screen plays the unfolding sound after its title.
class EquipmentScreenContent : public UniversalUiControl {
public:
    // Shown for a group whose name dialog the catalogue lacks.
    static constexpr char16_t kEmptyNameDialog[] = u"<empty name dialog>";
    static const Logic::ID& UnfoldSound();

    EquipmentScreenContent(UIManager& manager, UniversalScreen& screen, ItemScreen& itemScreen,
                           const EquipmentStory& story);

    void OnEnter() override;
    void OnLeave() override;
    void OnKeyDown(int key) override;
    // A touch on a row chooses it.
    void OnTouchDown(int x, int y) override;
    void Render(Kiln::GfxContext& context) override;
    void SetArea(const Kiln::Rect& newArea) override;

    AppStateId BackState() const { return backState; }
    const std::vector<Logic::ID>& GroupIds() const { return groupIds; }
    const MenuGroup& Menu() const { return menu; }

private:
    // The held groups in ID order, then a separator and Back to `previousState`.
    void Rebuild(AppStateId previousState);

    ItemScreen& itemScreen;
    EquipmentStory story;
    MenuGroup menu;
    AppStateId backState = AppStateId::None; // until the first entry
    std::vector<Logic::ID> groupIds;
};

} // namespace Echowood::UI
