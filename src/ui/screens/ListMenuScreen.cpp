/*
 * Turns a constant ListMenu row into a screen. The content fills the menu once, at initialisation,
 * with one row per item, then a separator and a Back row. On entry it selects the first item when
 * coming from Back's target, and the remembered item otherwise.
 */
#include "ui/screens/ListMenuScreen.h"

#include "ui/UIManager.h"
#include "ui/UiSounds.h"
#include "ui/screens/MenuContent.h"

namespace Echowood::UI {

namespace {

class ListMenuContent : public MenuContent {
public:
    // Uses out-of-game row pictures and 20-pixel margins, and fills only once because a row's
    // items never change.
    ListMenuContent(UIManager& owner, UniversalScreen& ownerScreen, const ListMenu& menuRow)
        : MenuContent(owner, ownerScreen,
                      std::make_unique<Menu>(owner, NormalRowPicture(Look::OutOfGame),
                                             HighlightedRowPicture(Look::OutOfGame)),
                      {20, 20}, Filling::Once),
          row(menuRow) {}

protected:
    void Fill(Menu& items) override {
        for (const ListMenuItem& item : row.items) {
            items.AddItem(Labelled(item.label, item.state));
        }
        items.AddItem(MenuSeparator());
        // The Back row and the Back key (BackTarget) both lead to `row.back`.
        items.AddItem(Labelled(UiSounds::kBackLabel, row.back));
    }

    void SelectOnEntry(Menu& items) override {
        // For example, a row whose back is the main menu, entered from the main menu, starts on
        // its first item.
        if (manager.GetAppState().Previous() == row.back) {
            items.SelectFirstSelectable();
        } else {
            items.SelectRemembered();
        }
    }

private:
    const ListMenu& row;
};

Logic::ID HelpOf(const ListMenu& row) {
    // An absent optional help becomes a default-constructed ID.
    return row.help ? Logic::ID(*row.help) : Logic::ID();
}

} // namespace

ListMenuScreen::ListMenuScreen(UIManager& owner, const ListMenu& menuRow)
    : FramedScreen(owner, Look::OutOfGame, TitleBar | HotkeysBar, menuRow.title, HelpOf(menuRow),
                   UiSounds::kMainTheme),
      row(menuRow) {}

void ListMenuScreen::CreateContent(const Kiln::Rect& /*area*/) {
    content = std::make_unique<ListMenuContent>(manager, *this, row);
}

} // namespace Echowood::UI
