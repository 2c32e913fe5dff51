#pragma once

#include "kiln/graphics/Geometry.h"
#include "logic/PlayViews.h"
#include "ui/MarkupLayout.h"
#include "ui/MenuNavigation.h"
#include "ui/Pane.h"
#include "ui/TextLabel.h"

#include <memory>
#include <vector>

namespace Kiln {
class GfxContext;
}

namespace Echowood::UI {

class UIManager;

// The spoken menu of the story's choices, filled by the play manager when a node offers them.
// Moving to a choice cuts off what was being said, speaks the choice's menu dialog and plays
// "ui_sfx/interaction_ding_select" over it; a move past either end plays
// "ui_sfx/interaction_ding_up" or "ui_sfx/interaction_ding_down" and changes nothing, unless the
// player has menus wrap round. Home, End, Page Up and Page Down jump as in the other menus;
// letters stay the story's keys. Shown in as many rows as fit its area, scrolled so the selection
// stays visible.
class InteractionsMenu : public Logic::InteractionsView {
public:
    static constexpr int kRowGap = 3; // pixels between rows, below each row picture
    // The words stand this far in from the left and right edges of the play screen's panes,
    // the story log's as well as the choices'.
    static constexpr int kTextMargin = 20;

    explicit InteractionsMenu(UIManager& manager);
    ~InteractionsMenu() override;
    InteractionsMenu(const InteractionsMenu&) = delete;
    InteractionsMenu& operator=(const InteractionsMenu&) = delete;

    // What the play manager calls.
    void Clear() override;
    void AddItem(const Logic::Interaction& interaction) override;
    void Show() override { shown = true; }
    void Hide() override { shown = false; }
    void SpeakSelected() override;
    // Queues the selected choice behind what is being said, without the select ding: what a
    // player returning to the choices hears after the screen's title.
    void QueueSelected();
    void Refresh() override;

    // KEY_DOWN and KEY_UP.
    void Next();
    void Previous();
    // Up, Down, Home, End, Page Up and Page Down over the choices (MenuNavigation.h): moves and
    // speaks, or plays the sound of the end. False for other keys and while there are no choices.
    bool Navigate(int key, MenuEnds ends);
    // Lays the rows out in `area`: the row pitch is the row picture's height plus kRowGap.
    void SetArea(const Kiln::Rect& newArea);
    void Render(Kiln::GfxContext& context);
    // The item shown in the row at (x, y), or -1.
    int ItemAt(int x, int y) const;
    // Selects `index` (when it is another item) and speaks it.
    void Select(int index);

    int SelectedIndex() const { return selectedIndex; }
    int FirstVisible() const { return firstVisible; }
    int VisibleRows() const { return visibleRows; }
    int ItemCount() const { return static_cast<int>(items.size()); }
    bool IsShown() const { return shown; }
    const Logic::Interaction& Item(int index) const { return *items[static_cast<size_t>(index)]; }
    // The text row `row` shows (empty past the last item).
    const TextLabel& RowLabel(int row) const { return rowLabels[static_cast<size_t>(row)]; }
    const Pane& RowPane(int row) const { return *rowPanes[static_cast<size_t>(row)]; }

private:
    // Keeps the selected item inside the window of visible rows.
    void ScrollToSelected();
    void Announce();

    UIManager& manager;
    MarkupLayout rowText; // the rows' markup in the log fonts
    Kiln::Rect area;
    std::vector<const Logic::Interaction*> items; // owned by the story graph
    int selectedIndex = -1;                       // -1 while empty
    int firstVisible = 0;
    int visibleRows = 0;
    int rowPitch = 0;
    int lineHeight = 0; // of the interactions font
    bool shown = false;
    std::vector<std::unique_ptr<Pane>> rowPanes;
    std::vector<TextLabel> rowLabels;
    std::vector<TextFormat::Paragraphs> rowLines; // each row's text laid out, drawn every frame
};

} // namespace Echowood::UI
