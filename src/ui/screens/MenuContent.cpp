/*
 * Shared body of menu screens. It owns a Menu, lays it out centred between margins, and lets
 * subclasses fill it either once in Initialize or on every OnEnter. Entry runs fill, measure,
 * select, speak, then layout. Leaving remembers the selection for SelectRemembered. Keys go first
 * to the screen's Back and help handling, then to the menu; a touch on a row becomes a select
 * press.
 */
#include "ui/screens/MenuContent.h"

#include "kiln/input/KeyCodes.h"
#include "sound/SoundManager.h"
#include "ui/AppState.h"
#include "ui/UIManager.h"
#include "ui/UniversalScreen.h"

#include <algorithm>

namespace Echowood::UI {

MenuContent::MenuContent(UIManager& owner, UniversalScreen& ownerScreen, std::unique_ptr<Menu> spokenMenu,
                         Margins menuMargins, Filling menuFilling)
    : UniversalUiControl(owner, ownerScreen), menu(std::move(spokenMenu)), margins(menuMargins),
      filling(menuFilling) {}

MenuContent::~MenuContent() = default;

void MenuContent::Initialize() {
    UniversalUiControl::Initialize();
    menu->MeasureRows();
    if (filling == Filling::Once) {
        menu->ClearItems();
        Fill(*menu);
        menu->SelectFirstSelectable();
    }
}

void MenuContent::Render(Kiln::GfxContext& context) {
    UniversalUiControl::Render(context);
    menu->Render(context);
}

Kiln::Rect MenuContent::MenuArea(const Kiln::Rect& content) const {
    // The menu is one row wide but no wider than the content, centred, and as tall as the margins
    // leave, never negative. For example, content (0,0,480,320), row width 400 and margins 30/30
    // give (40,30,400,260).
    const int width = std::min(menu->RowWidth(), content.width);
    const int height = std::max(0, content.height - margins.top - margins.bottom);
    return {content.x + (content.width - width) / 2, content.y + margins.top, width, height};
}

void MenuContent::SetArea(const Kiln::Rect& newArea) {
    UniversalUiControl::SetArea(newArea);
    menu->SetArea(MenuArea(area));
}

void MenuContent::OnEnter() {
    if (filling == Filling::EveryEntry) {
        menu->ClearItems();
        Fill(*menu);
    }
    // Rows are measured after filling, so refilled rows are sized before the area is set.
    menu->MeasureRows();
    SelectOnEntry(*menu);
    SpeakOnEntry(*menu);
    // The area is set last, once the items and selection are final.
    menu->SetArea(MenuArea(area));
}

void MenuContent::OnLeave() {
    // Kept so that SelectRemembered can restore this item on the next entry.
    menu->RememberSelected();
}

void MenuContent::SelectOnEntry(Menu& spokenMenu) {
    spokenMenu.SelectFirstSelectable();
}

void MenuContent::SpeakOnEntry(Menu& spokenMenu) {
    spokenMenu.SpeakSelected();
}

void MenuContent::OnKeyDown(int key) {
    AppStateId target = AppStateId::None;
    // Back and help come before the menu; a key handled with no target, such as help, changes no
    // state.
    if (screen.HandleBackAndHelp(key, target)) {
        if (target != AppStateId::None) {
            Request(target);
        }
        return;
    }
    menu->OnKeyDown(key);
}

void MenuContent::OnTouchDown(int x, int y) {
    // A touch outside every row is not marked consumed and is left to other handling.
    if (menu->HitTest(x, y)) {
        // The row took the touch: its tap must not choose a second time through the gestures.
        manager.MarkTouchConsumed();
        OnKeyDown(Kiln::KEY_SELECT);
    }
}

MenuItem MenuContent::Labelled(const Logic::ID& label, AppStateId action) const {
    return MenuItem(manager.GetCatalogue().FindUiLabel(label), action, label);
}

void MenuContent::Refill() {
    const MenuItem* selected = menu->SelectedItem();
    // The item is matched by label, not index, because a refill can add or drop rows. If the label
    // is gone, the first selectable item stays selected.
    const Logic::ID label = selected ? selected->label : Logic::ID();
    menu->ClearItems();
    Fill(*menu);
    menu->SelectFirstSelectable();
    const std::vector<MenuItem>& items = menu->Items();
    for (size_t i = 0; i < items.size(); ++i) {
        if (items[i].label == label) {
            menu->SetSelectedIndex(static_cast<int>(i));
            break;
        }
    }
    // The row count may have changed, so the menu is laid out again.
    menu->SetArea(MenuArea(area));
}

void MenuContent::Request(AppStateId state) {
    manager.GetAppState().SetState(state);
}

} // namespace Echowood::UI
