/*
 * Builds and runs the equipment menu: one row per group in which the player holds something, then
 * a separator and a Back row. On entry it rebuilds the list unless it is returning from the item
 * screen. Choosing a group row hands that group's ID to the shared ItemScreen before the menu acts
 * on the key. `groupIds` runs parallel to the menu's first rows, so a selected index below its
 * size names a group.
 */
#include "ui/equipment/EquipmentScreenContent.h"

#include "Dirs.h"
#include "kiln/input/KeyCodes.h"
#include "logic/CharacterEquipmentManager.h"
#include "logic/CharacterObjectManager.h"
#include "logic/GameState.h"
#include "logic/WhereAmI.h"
#include "sound/SoundManager.h"
#include "sound/SoundPlayer.h"
#include "ui/AppState.h"
#include "ui/InterfaceIds.h"
#include "ui/UIManager.h"
#include "ui/UiSounds.h"
#include "ui/equipment/ItemScreen.h"

#include <algorithm>

namespace Echowood::UI {

namespace {

constexpr int kMenuTop = 30; // the menu starts this far below the content's top

} // namespace

// Built once on the first call and shared after that.
const Logic::ID& EquipmentScreenContent::UnfoldSound() {
    static const Logic::ID sound = InterfaceSound(u"ui_sfx/character_object_unfold");
    return sound;
}

EquipmentScreenContent::EquipmentScreenContent(UIManager& owner, UniversalScreen& ownerScreen,
                                               ItemScreen& items, const EquipmentStory& equipmentStory)
    : UniversalUiControl(owner, ownerScreen), itemScreen(items), story(equipmentStory),
      menu(owner, RES_ROOT + "res/images/menu/normal_menu_item_b.png",
           RES_ROOT + "res/images/menu/highlighted_menu_item_b.png") {
    menu.SetColours(owner.GetFonts().Colour(UiFonts::NORMAL_MENU_B),
                    owner.GetFonts().Colour(UiFonts::HIGHLIGHT_MENU_B));
}

// Rows and `groupIds` are cleared and refilled together, so the Nth group row always matches
// `groupIds[N]`.
void EquipmentScreenContent::Rebuild(AppStateId previousState) {
    groupIds.clear();
    menu.ClearItems();
    std::vector<Logic::CharacterObjectGroup*> groups;
    story.characterObjects.Groups(groups);
    const Logic::CharacterEquipmentManager& equipment = story.gameState.Equipment();
    for (const Logic::CharacterObjectGroup* group : groups) {
        // Groups with nothing held and the hidden group get no row and no ID.
        if (equipment.IsGroupEmpty(group->Id()) || group->Name() == Logic::kHiddenGroupName) {
            continue;
        }
        Kiln::WideString name;
        if (!manager.GetSoundPlayer().GetDialogText(group->ListDescription(), name)) {
            // A group whose name dialog has no text still gets a row, labelled with this marker.
            name = kEmptyNameDialog;
        }
        groupIds.push_back(group->Id());
        menu.AddItem(MenuItem(name, AppStateId::Item, group->ListDescription()));
    }
    menu.AddItem(MenuSeparator());
    menu.AddItem(MenuItem(manager.GetCatalogue().FindUiLabel(UiSounds::kBackLabel), previousState,
                          UiSounds::kBackLabel));
}

void EquipmentScreenContent::OnEnter() {
    // Coming back from the item screen keeps the list, the selection and `backState` as they were.
    // Any other origin replaces them.
    const AppStateId previous = manager.GetAppState().Previous();
    if (previous != AppStateId::Item) {
        backState = previous;
        Rebuild(previous);
        // Opened from the play screen or the in-game menu, the cursor starts on the first group.
        // From any other state it goes back to the remembered row.
        if (previous == AppStateId::Play || previous == AppStateId::GameMenu) {
            menu.SelectFirstSelectable();
        } else {
            menu.SelectRemembered();
        }
        menu.MeasureRows();
    }
    if (previous == AppStateId::Play) {
        // The unfold sound plays only when the screen is opened from the play screen.
        manager.GetSoundPlayer().SetUiSfx(UnfoldSound());
    }
    // Lays the menu out again, since MeasureRows may have changed the row width that SetArea
    // centres on.
    SetArea(area);
    menu.SpeakSelected();
}

void EquipmentScreenContent::OnLeave() {
    menu.RememberSelected();
}

void EquipmentScreenContent::OnKeyDown(int key) {
    AppStateId target = AppStateId::None;
    // Back and help are handled before the menu sees the key, even when the list is empty.
    if (screen.HandleBackAndHelp(key, target)) {
        if (target != AppStateId::None) {
            manager.GetAppState().SetState(target);
        }
        return;
    }
    const int selected = menu.SelectedIndex();
    // The separator and Back rows sit past the end of `groupIds`, so this check skips them. The
    // group is set before menu.OnKeyDown acts on the row, whose target is AppStateId::Item.
    if (key == Kiln::KEY_SELECT && selected >= 0 && selected < static_cast<int>(groupIds.size())) {
        itemScreen.SetGroup(groupIds[static_cast<size_t>(selected)]);
    }
    menu.OnKeyDown(key);
}

void EquipmentScreenContent::OnTouchDown(int x, int y) {
    if (menu.HitTest(x, y)) {
        // Taken here: as a tap it would also reach the gestures and choose a second time.
        manager.MarkTouchConsumed();
        OnKeyDown(Kiln::KEY_SELECT);
    }
}

void EquipmentScreenContent::Render(Kiln::GfxContext& context) {
    UniversalUiControl::Render(context);
    menu.Render(context);
}

void EquipmentScreenContent::SetArea(const Kiln::Rect& newArea) {
    UniversalUiControl::SetArea(newArea);
    const int rowWidth = menu.RowWidth();
    // Centres the menu: an area 240 wide with rows 200 wide puts it at area.x + 20. Its top is 30
    // below the content's top, and the height never goes below 0 when the area is shorter than
    // that.
    menu.SetArea({area.x + (area.width - rowWidth) / 2, area.y + kMenuTop, rowWidth,
                  std::max(0, area.height - kMenuTop)});
}

} // namespace Echowood::UI
