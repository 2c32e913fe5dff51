#pragma once

#include "logic/ID.h"
#include "ui/MenuItem.h"
#include "ui/Pane.h"
#include "ui/TextLabel.h"

#include <memory>
#include <vector>

namespace Echowood::UI {

class UIManager;

// The spoken menu: a vertical list of items of which one is selected, shown in as many rows as
// fit the area (scrolling so that the selected item stays visible). Moving to an item cuts off
// what was being said, speaks the item's label and plays "ui_sfx/ding_select" over it; a move
// past either end, or onto a separator at an end, is refused with "ui_sfx/ding_up" or
// "ui_sfx/ding_down", unless the player's profile has menus wrap round to the other end; Home,
// End, Page Up and Page Down jump, and a letter goes to the next item whose label starts with it
// ("ui_sfx/ding_none" when none does; MenuNavigation.h has the rules). Choosing requests the
// item's action from the application state and plays "ui_sfx/ding_enter".
class Menu : public Pane {
public:
    // Rows show `normalPicture`, the selected one `highlightPicture` (virtual paths); the rows'
    // size is the normal picture's.
    Menu(UIManager& manager, const Kiln::NarrowString& normalPicture,
         const Kiln::NarrowString& highlightPicture);
    ~Menu() override;

    void Render(Kiln::GfxContext& context) override;
    // KEY_SELECT chooses; the keys of Navigate move; other keys are ignored. A screen gives its
    // own keys (help, Back, letters it takes) their meaning before it passes a key on.
    void OnKeyDown(int key) override;
    // Up, Down, Home, End, Page Up, Page Down and the letters: moves and announces, or plays the
    // sound of a refusal. False for any other key, which is left alone.
    bool Navigate(int key);
    // Lays the visible rows out in the area and highlights the selected one.
    void SetArea(const Kiln::Rect& newArea) override;

    // The row size becomes the normal picture's (the last measured file is not read again).
    virtual void MeasureRows();
    // Queues the selected item's label behind what is already queued.
    virtual void SpeakSelected() { Announce(false, 0); }
    virtual void RememberSelected();
    // With `interrupt`, cuts off the speech first and plays the select ding after; `mode` 0
    // speaks the label as an interface label, 1 as a story dialog.
    virtual void Announce(bool interrupt, int mode);
    virtual void BumpTop();
    virtual void BumpBottom();

    void AddItem(const MenuItem& item);
    void ClearItems();
    // The selected item's action, or AppStateId::None for an empty menu.
    AppStateId SelectedAction() const;
    const MenuItem* SelectedItem() const;
    void SetSelectedText(const Kiln::WideString& text);
    void SelectFirstSelectable();
    // The first item labelled as the one remembered becomes selected; otherwise nothing changes.
    void SelectRemembered();
    // Ignored outside the list.
    void SetSelectedIndex(int index);
    // A touch: false unless (x, y) is on a visible row that shows an item. Selects that item
    // (announcing it) when it was not selected.
    bool HitTest(int x, int y);

    int SelectedIndex() const { return selectedIndex; }
    const std::vector<MenuItem>& Items() const { return items; }
    const Logic::ID& RememberedLabel() const { return rememberedLabel; }
    int VisibleRows() const { return static_cast<int>(rowPanes.size()); }
    // The item shown in the top row.
    int FirstShown() const;
    // The row showing the selected item.
    int HighlightedRow() const { return highlightedRow; }
    const Pane& RowPane(int row) const { return *rowPanes[static_cast<size_t>(row)]; }
    const TextLabel& RowLabel(int row) const { return rowLabels[static_cast<size_t>(row)]; }
    int RowHeight() const { return rowHeight; }
    int RowWidth() const { return rowWidth; }

    void SetColours(const Kiln::Color& normal, const Kiln::Color& highlight);
    void SetDrawRowPictures(bool draw) { drawRowPictures = draw; }

    // Rows are this far apart.
    static constexpr int kRowGap = 3;
    // A row's text starts this far in from the row's left edge (and stops as far from its right).
    static constexpr int kTextInset = 16;

protected:
    UIManager& manager;
    // Re-highlights the selected row and refreshes the row texts.
    void Refresh();
    void Choose();

private:
    int CountVisibleRows() const;

    Logic::ID rememberedLabel; // the item selected when the menu was last left
    std::vector<MenuItem> items;
    int selectedIndex = 0;
    std::vector<std::unique_ptr<Pane>> rowPanes; // one per visible row
    std::vector<TextLabel> rowLabels;            // one per visible row
    int highlightedRow = -1;
    bool drawRowPictures = true;
    Kiln::Color highlightColour{255, 255, 255, 255};
    Kiln::Color normalColour{255, 255, 255, 255};
    Kiln::NarrowString highlightPicture;
    Kiln::NarrowString normalPicture;
    Kiln::NarrowString measuredPicture; // the file rowWidth and rowHeight were measured from
    int rowHeight = 0;
    int rowWidth = 0;
};

} // namespace Echowood::UI
