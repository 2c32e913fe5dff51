#pragma once

#include "ui/AppState.h"
#include "ui/InterfaceIds.h"
#include "ui/screens/FramedScreen.h"

#include <initializer_list>
#include <optional>

namespace Echowood::UI {

// One item of a list menu: its label (spoken, and drawn as the label's catalogue text) and the
// state choosing it requests.
struct ListMenuItem {
    InterfaceLabel label;
    AppStateId state;
};

// A menu screen outside the game that is only a list of moves, written as one row: the state that
// shows it, its title, its items in order and where Back leads. A separator and a Back item follow
// the items; the Back key leads to the same state.
struct ListMenu {
    AppStateId state;
    InterfaceLabel title;
    std::initializer_list<ListMenuItem> items;
    AppStateId back;
    std::optional<InterfaceLabel> help = std::nullopt; // spoken by the help key; none: silence
};

// The screen of a ListMenu row, with the title and hotkeys bars and the main theme. Coming from
// where Back leads selects the first item; coming back from one of its items selects the item
// last chosen.
class ListMenuScreen : public FramedScreen {
public:
    // `row` outlives the screen (the rows are constants).
    ListMenuScreen(UIManager& manager, const ListMenu& row);

    void CreateContent(const Kiln::Rect& area) override;
    AppStateId BackTarget() const override { return row.back; }

private:
    const ListMenu& row;
};

} // namespace Echowood::UI
