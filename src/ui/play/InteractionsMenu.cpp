/*
 * Keeps non-owning pointers to the choices, the selected index, and a window of rows starting at
 * firstVisible. SetArea builds one pane, label and laid-out line set per visible row. Until
 * SetArea has run, there are no rows, so Refresh, Render and ItemAt do nothing. Every move goes
 * through Announce: re-window, speak, then Refresh, which lays each row's dialog text out once so
 * that Render only draws the cached lines. AddItem neither refreshes nor speaks; the caller
 * follows it with Refresh or SpeakSelected.
 */
#include "ui/play/InteractionsMenu.h"

#include "Dirs.h"
#include "kiln/input/KeyCodes.h"
#include "logic/Interaction.h"
#include "sound/Dialog.h"
#include "sound/SoundPlayer.h"
#include "ui/InterfaceIds.h"
#include "ui/UIManager.h"
#include "ui/UiFonts.h"

#include <algorithm>

namespace Echowood::UI {

namespace {

const Kiln::NarrowString kRowPicture = RES_ROOT + "res/images/menu/interactions_menu_item_normal.png";
const Kiln::NarrowString kSelectedRowPicture =
    RES_ROOT + "res/images/menu/interactions_menu_item_highlighted.png";
const Logic::ID kDingSelect = InterfaceSound(u"ui_sfx/interaction_ding_select");
const Logic::ID kDingUp = InterfaceSound(u"ui_sfx/interaction_ding_up");
const Logic::ID kDingDown = InterfaceSound(u"ui_sfx/interaction_ding_down");

} // namespace

// The four log fonts are handed over as normal, bold, italic and bold italic, coloured as an
// unselected choice.
InteractionsMenu::InteractionsMenu(UIManager& owner)
    : manager(owner),
      rowText(owner.GetTextFormat(), owner.GetTextFormatFile(),
              {&owner.GetFonts().Info(UiFonts::LOG_NORMAL), &owner.GetFonts().Info(UiFonts::LOG_BOLD),
               &owner.GetFonts().Info(UiFonts::LOG_ITALIC), &owner.GetFonts().Info(UiFonts::LOG_BOLD_ITALIC)},
              owner.GetFonts().Colour(UiFonts::NORMAL_INTERACTION)) {}

InteractionsMenu::~InteractionsMenu() = default;

// Returns to the empty state of −1 and the top of the list, and blanks every row at once.
void InteractionsMenu::Clear() {
    items.clear();
    selectedIndex = -1;
    firstVisible = 0;
    Refresh();
}

void InteractionsMenu::AddItem(const Logic::Interaction& interaction) {
    items.push_back(&interaction);
    // Only the first item added becomes selected; later additions leave the selection alone.
    if (selectedIndex < 0) {
        selectedIndex = 0;
    }
}

void InteractionsMenu::SpeakSelected() {
    if (selectedIndex < 0) {
        return;
    }
    Sound::SoundPlayer& player = manager.GetSoundPlayer();
    // Stopping the speech first lets a new choice cut off the one before it.
    player.StopUiSpeech();
    int durationMs = 0;
    player.QueueDialog(Item(selectedIndex).menuDialog, durationMs);
    player.SetUiSfx(kDingSelect);
}

void InteractionsMenu::QueueSelected() {
    if (selectedIndex < 0) {
        return;
    }
    int durationMs = 0;
    // Does not stop speech, so the choice follows what is being said, with no ding.
    manager.GetSoundPlayer().QueueDialog(Item(selectedIndex).menuDialog, durationMs);
}

void InteractionsMenu::Next() {
    // With 3 items and the third selected, 2 ≥ 2 plays the bottom ding. With no items, −1 ≥ −1
    // plays it as well.
    if (selectedIndex >= ItemCount() - 1) {
        manager.GetSoundPlayer().SetUiSfx(kDingDown);
        return;
    }
    ++selectedIndex;
    Announce();
}

void InteractionsMenu::Previous() {
    // Unlike Next, an empty menu stays silent here.
    if (items.empty()) {
        return;
    }
    if (selectedIndex <= 0) {
        manager.GetSoundPlayer().SetUiSfx(kDingUp);
        return;
    }
    --selectedIndex;
    Announce();
}

bool InteractionsMenu::Navigate(int key, MenuEnds ends) {
    // Letters are turned away before NavigateMenu sees them, so they remain the story's keys.
    if (items.empty() || (key >= Kiln::KEY_A && key <= Kiln::KEY_Z)) {
        return false;
    }
    // Every item is offered to NavigateMenu as an equal stop.
    const std::vector<MenuStop> stops(items.size(), MenuStop{true, 0});
    const MenuStep step = NavigateMenu(stops, selectedIndex, key, ends);
    switch (step.outcome) {
    case MenuStep::Outcome::Moved:
        selectedIndex = step.index;
        Announce();
        return true;
    case MenuStep::Outcome::RefusedAtTop:
        manager.GetSoundPlayer().SetUiSfx(kDingUp);
        return true;
    case MenuStep::Outcome::RefusedAtBottom:
        manager.GetSoundPlayer().SetUiSfx(kDingDown);
        return true;
    case MenuStep::Outcome::NoMatch:
    // False lets the caller handle the key, as PaneInteractions does with up, down and select.
    case MenuStep::Outcome::NotNavigation:
        break;
    }
    return false;
}

void InteractionsMenu::Select(int index) {
    if (index < 0 || index >= ItemCount()) {
        return;
    }
    // Selecting the item already selected neither re-speaks nor redraws.
    if (index != selectedIndex) {
        selectedIndex = index;
        Announce();
    }
}

void InteractionsMenu::Announce() {
    // The window moves first so that Refresh colours and draws the rows that will be seen.
    ScrollToSelected();
    SpeakSelected();
    Refresh();
}

void InteractionsMenu::ScrollToSelected() {
    if (visibleRows <= 0 || selectedIndex < 0) {
        return;
    }
    // One row at a time. With 3 rows, firstVisible 0 and selection 5, firstVisible goes to 1, 2, 3
    // and stops at 5 < 6, leaving the choice in the last row.
    while (selectedIndex >= firstVisible + visibleRows) {
        ++firstVisible;
    }
    while (selectedIndex < firstVisible) {
        --firstVisible;
    }
}

void InteractionsMenu::SetArea(const Kiln::Rect& newArea) {
    area = newArea;
    // Zero means not yet measured.
    if (rowPitch == 0) {
        // Measured once: the row picture and the font never change during a run.
        Pane probe;
        // A throwaway pane loads the row picture only to read its height.
        probe.Picture().Load(kRowPicture);
        rowPitch = probe.Picture().Height() + kRowGap;
        lineHeight = manager.GetFonts().LineHeight(UiFonts::LOG_NORMAL);
    }
    // If the picture has no height, the pitch equals the gap and no rows are made. A 200 px area
    // with a 40 px picture has a pitch of 43 and fits 4 rows.
    visibleRows = rowPitch > kRowGap ? std::max(0, area.height / rowPitch) : 0;
    rowPanes.clear();
    // Labels and laid-out lines are sized to match the panes, so a row index is valid in all
    // three.
    rowLabels.assign(static_cast<size_t>(visibleRows), TextLabel());
    rowLines.assign(static_cast<size_t>(visibleRows), TextFormat::Paragraphs());
    for (int row = 0; row < visibleRows; ++row) {
        auto pane = std::make_unique<Pane>();
        // Each pane leaves the gap out of its height, so rows are kRowGap apart.
        pane->Place({area.x, area.y + row * rowPitch, area.width, rowPitch - kRowGap});
        rowPanes.push_back(std::move(pane));
        // Centred in the row: with a pitch of 43 and a line height of 24, the text sits 21 − 12 =
        // 9 px below the row's top.
        rowLabels[static_cast<size_t>(row)].SetArea({area.x + kTextMargin,
                                                     area.y + row * rowPitch + rowPitch / 2 - lineHeight / 2,
                                                     std::max(0, area.width - 2 * kTextMargin), lineHeight});
    }
    // The row count may have changed, so the selection is brought back into the window.
    ScrollToSelected();
    Refresh();
}

void InteractionsMenu::Refresh() {
    for (int row = 0; row < visibleRows; ++row) {
        const int index = firstVisible + row;
        TextLabel& label = rowLabels[static_cast<size_t>(row)];
        Pane& pane = *rowPanes[static_cast<size_t>(row)];
        // Rows past the last item are blanked.
        if (index >= ItemCount()) {
            label.SetText(Kiln::WideString());
            rowLines[static_cast<size_t>(row)].clear();
            continue;
        }
        Sound::Dialog* dialog = manager.GetSoundPlayer().FindDialog(Item(index).menuDialog);
        // A choice whose dialog is not found shows no text.
        label.SetText(dialog ? dialog->GetText() : Kiln::WideString());
        label.SetColour(manager.GetFonts().Colour(index == selectedIndex ? UiFonts::HIGHLIGHT_INTERACTION
                                                                         : UiFonts::NORMAL_INTERACTION));
        // The row's markup laid out once here, in one line's width without indent.
        rowLines[static_cast<size_t>(row)] = rowText.Lay(label.Text(), label.Area().width, 0, label.Colour());
        const Kiln::NarrowString& picture = index == selectedIndex ? kSelectedRowPicture : kRowPicture;
        // The picture is loaded only when the row switches between normal and selected.
        if (pane.Picture().File() != picture) { // a missing picture is reported once, not every move
            pane.Picture().Load(picture);
            pane.Place(pane.Area());
        }
    }
}

void InteractionsMenu::Render(Kiln::GfxContext& context) {
    // Stops at the last item, so rows past it draw neither picture nor text.
    for (int row = 0; row < visibleRows && firstVisible + row < ItemCount(); ++row) {
        rowPanes[static_cast<size_t>(row)]->Render(context);
        const TextLabel& label = rowLabels[static_cast<size_t>(row)];
        MarkupLayout::Draw(rowLines[static_cast<size_t>(row)], context, label.Area().x, label.Area().y);
    }
}

int InteractionsMenu::ItemAt(int x, int y) const {
    for (int row = 0; row < visibleRows; ++row) {
        if (Contains(rowPanes[static_cast<size_t>(row)]->Area(), x, y)) {
            const int index = firstVisible + row;
            // The first row containing the point decides. A row past the last item gives −1, as
            // does a point in no row.
            return index < ItemCount() ? index : -1;
        }
    }
    return -1;
}

} // namespace Echowood::UI
