#pragma once

#include "logic/ID.h"
#include "ui/Menu.h"
#include "ui/UniversalUiControl.h"

#include <memory>

namespace Echowood::UI {

// The content of a menu screen: one spoken menu, as wide as its rows and centred in the content
// area, below a top margin and above a bottom one. Entering fills the menu (every time, or once
// for menus that never change), selects an item and speaks it after the screen's title; leaving
// remembers the selection. A key goes to the screen's Back and help first and, when they do not
// take it, to the menu; a touch on a row chooses that row's item.
class MenuContent : public UniversalUiControl {
public:
    struct Margins {
        int top = 0;
        int bottom = 0;
    };
    enum class Filling { EveryEntry, Once };

    MenuContent(UIManager& manager, UniversalScreen& screen, std::unique_ptr<Menu> spokenMenu,
                Margins margins, Filling filling);
    ~MenuContent() override;

    // Measures the rows and, for a menu filled once, fills it.
    void Initialize() override;
    void Render(Kiln::GfxContext& context) override;
    void SetArea(const Kiln::Rect& newArea) override;
    void OnEnter() override;
    void OnLeave() override;
    void OnKeyDown(int key) override;
    // A touch on a row chooses its item, as the select key does.
    void OnTouchDown(int x, int y) override;

    Menu& GetMenu() { return *menu; }
    const Menu& GetMenu() const { return *menu; }

protected:
    // Adds the items, in order, to the emptied menu.
    virtual void Fill(Menu& spokenMenu) = 0;
    // On entering: the first selectable item unless the screen says otherwise.
    virtual void SelectOnEntry(Menu& spokenMenu);
    // On entering, after the title: the selected item.
    virtual void SpeakOnEntry(Menu& spokenMenu);
    // Where the menu goes in the content area.
    virtual Kiln::Rect MenuArea(const Kiln::Rect& contentArea) const;

    // An item whose text is the catalogue text of `label` (empty when the label is missing).
    MenuItem Labelled(const Logic::ID& label, AppStateId action) const;
    // Empties and fills the menu again and lays it out, keeping the selected item (by label)
    // where it is still there; speaks nothing.
    void Refill();
    // Requests `state`; what Back and the screens' own keys name.
    void Request(AppStateId state);

    std::unique_ptr<Menu> menu;

private:
    Margins margins;
    Filling filling;
};

} // namespace Echowood::UI
