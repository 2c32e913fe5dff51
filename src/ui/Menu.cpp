/*
 * Implements the spoken, scrolling menu pane. Items sit in one list with a selected index. SetArea
 * builds a picture pane and a text label for each row that fits, sized from the last MeasureRows.
 * Refresh maps items onto those rows starting at FirstShown and gives the selected row the
 * highlight picture and colour. Keys go through Navigate, which hands NavigateMenu a snapshot of
 * stops and acts on the outcome with sound, speech and a refresh. Choose asks the application
 * state for the item's action.
 */
#include "ui/Menu.h"

#include "kiln/input/KeyCodes.h"
#include "sound/SoundManager.h"
#include "sound/SoundPlayer.h"
#include "ui/AppState.h"
#include "ui/MenuNavigation.h"
#include "ui/Profiles.h"
#include "ui/UIManager.h"
#include "ui/UiSounds.h"

#include <algorithm>

namespace Echowood::UI {

Menu::Menu(UIManager& owner, const Kiln::NarrowString& normal, const Kiln::NarrowString& highlight)
    : manager(owner), highlightColour(owner.GetFonts().Colour(UiFonts::HIGHLIGHT_MENU_A)),
      normalColour(owner.GetFonts().Colour(UiFonts::NORMAL_MENU_A)), highlightPicture(highlight),
      normalPicture(normal) {}

Menu::~Menu() = default;

void Menu::Render(Kiln::GfxContext& context) {
    Pane::Render(context);
    // Row r shows item first + r. A row past the last item, or one that falls on a separator,
    // draws neither picture nor text.
    const int first = FirstShown();
    for (size_t row = 0; row < rowPanes.size(); ++row) {
        const size_t index = static_cast<size_t>(first) + row;
        if (index >= items.size() || items[index].IsSeparator()) {
            continue;
        }
        if (drawRowPictures) {
            rowPanes[row]->Render(context);
        }
        rowLabels[row].Render(context);
    }
}

void Menu::OnKeyDown(int key) {
    if (key == Kiln::KEY_SELECT) {
        Choose();
        return;
    }
    Navigate(key);
}

bool Menu::Navigate(int key) {
    // Stops are rebuilt from the items on every key, so items added or renamed since the last key
    // count.
    std::vector<MenuStop> stops;
    stops.reserve(items.size());
    const Sound::SoundManager& catalogue = manager.GetCatalogue();
    for (const MenuItem& item : items) {
        // The label's own words where it is an interface label: a row may add a value or marks.
        const Sound::UiSound* entry = item.label.IsValid() ? catalogue.FindUiLabel(item.label) : nullptr;
        stops.push_back({!item.IsSeparator(), MenuInitial(entry ? entry->name : item.text)});
    }
    // menuEnds from the player's bindings decides whether Up and Down wrap round at the ends.
    const MenuStep step = NavigateMenu(stops, selectedIndex, key, manager.GetProfiles().Bindings().menuEnds);
    switch (step.outcome) {
    case MenuStep::Outcome::Moved:
        selectedIndex = step.index;
        Announce(true, 0);
        // Refresh after the move so the rows scroll to keep the new selection visible and the
        // highlight follows it.
        Refresh();
        return true;
    case MenuStep::Outcome::RefusedAtTop:
        BumpTop();
        return true;
    case MenuStep::Outcome::RefusedAtBottom:
        BumpBottom();
        return true;
    case MenuStep::Outcome::NoMatch:
        manager.GetSoundPlayer().SetUiSfx(UiSounds::kDingNone);
        return true;
    case MenuStep::Outcome::NotNavigation:
        break;
    }
    return false;
}

int Menu::CountVisibleRows() const {
    if (rowHeight < 0) {
        return 0;
    }
    // A row counts when it ends above the bottom; each row after the first needs a gap above it.
    int count = 0;
    int sum = 0;
    // Example with area height 100, rowHeight 30 and kRowGap 3: rows end at 30, 63 and 96, so
    // three rows fit and the fourth, ending at 129, does not. A row ending exactly at the height
    // does not count, and the count never exceeds the item count.
    while (count < static_cast<int>(items.size())) {
        sum += rowHeight;
        if (sum >= area.height) {
            break;
        }
        ++count;
        sum += kRowGap;
        if (sum > area.height) {
            break;
        }
    }
    return count;
}

void Menu::SetArea(const Kiln::Rect& newArea) {
    // Rows are rebuilt from scratch on every call. They use the size from the last MeasureRows,
    // which is 0 by 0 if nothing was measured.
    Place(newArea);
    const int rows = CountVisibleRows();
    rowPanes.clear();
    rowLabels.clear();
    for (int row = 0; row < rows; ++row) {
        const Kiln::Rect rect{area.x, area.y + row * (rowHeight + kRowGap), rowWidth, rowHeight};
        auto pane = std::make_unique<Pane>();
        pane->Picture().Load(normalPicture);
        pane->SetArea(rect);
        rowPanes.push_back(std::move(pane));
        TextLabel& label = rowLabels.emplace_back();
        label.SetFont(&manager.GetFonts().Info(UiFonts::MENU));
        label.SetColour(normalColour);
        label.SetVerticalCentring(true);
        // The label width is clamped at 0 when the row is narrower than two insets.
        label.SetArea({rect.x + kTextInset, rect.y, std::max(0, rect.width - 2 * kTextInset), rect.height});
    }
    Refresh();
}

void Menu::MeasureRows() {
    // An empty picture path never counts as measured, so it is loaded again on each call.
    if (normalPicture == measuredPicture && !measuredPicture.empty()) {
        return;
    }
    UiPicture measured;
    measured.Load(normalPicture);
    measuredPicture = normalPicture;
    rowHeight = measured.Height();
    rowWidth = measured.Width();
}

void Menu::RememberSelected() {
    if (const MenuItem* item = SelectedItem()) {
        rememberedLabel = item->label;
    }
}

void Menu::Announce(bool interrupt, int mode) {
    Sound::SoundPlayer& player = manager.GetSoundPlayer();
    // Speech is cut before the label is queued and the ding plays after it, so the new label
    // starts at once. An item without a valid label still gets the cut and the ding.
    if (interrupt) {
        player.StopUiSpeech();
    }
    if (const MenuItem* item = SelectedItem(); item && item->label.IsValid()) {
        if (mode == 0) {
            player.QueueUiLabel(item->label);
        } else {
            int durationMs = 0;
            player.QueueDialog(item->label, durationMs);
        }
    }
    if (interrupt) {
        player.SetUiSfx(UiSounds::kDingSelect);
    }
}

void Menu::BumpTop() {
    manager.GetSoundPlayer().SetUiSfx(UiSounds::kDingUp);
}

void Menu::BumpBottom() {
    manager.GetSoundPlayer().SetUiSfx(UiSounds::kDingDown);
}

void Menu::AddItem(const MenuItem& item) {
    items.push_back(item);
}

void Menu::ClearItems() {
    items.clear();
    selectedIndex = 0;
}

const MenuItem* Menu::SelectedItem() const {
    if (selectedIndex < 0 || selectedIndex >= static_cast<int>(items.size())) {
        return nullptr;
    }
    return &items[static_cast<size_t>(selectedIndex)];
}

AppStateId Menu::SelectedAction() const {
    const MenuItem* item = SelectedItem();
    return item ? item->action : AppStateId::None;
}

void Menu::SetSelectedText(const Kiln::WideString& text) {
    if (selectedIndex >= 0 && selectedIndex < static_cast<int>(items.size())) {
        items[static_cast<size_t>(selectedIndex)].text = text;
        Refresh();
    }
}

void Menu::SelectFirstSelectable() {
    // When the list is empty or holds only separators, the selection stays as it was; the rows are
    // refreshed either way.
    for (size_t i = 0; i < items.size(); ++i) {
        if (!items[i].IsSeparator()) {
            selectedIndex = static_cast<int>(i);
            break;
        }
    }
    Refresh();
}

void Menu::SelectRemembered() {
    for (size_t i = 0; i < items.size(); ++i) {
        // Matches on the label only, so when several items share a label the first one wins.
        if (items[i].label == rememberedLabel) {
            selectedIndex = static_cast<int>(i);
            Refresh();
            return;
        }
    }
}

void Menu::SetSelectedIndex(int index) {
    if (index >= 0 && index < static_cast<int>(items.size())) {
        selectedIndex = index;
        Refresh();
    }
}

int Menu::FirstShown() const {
    const int rows = VisibleRows();
    // The window depends on the selection alone and keeps it on the bottom row once it passes the
    // first page. With 5 rows and selectedIndex 7, items 3 to 7 show; selecting 4 shows items 0 to
    // 4 again.
    return rows > 0 && selectedIndex >= rows ? selectedIndex - rows + 1 : 0;
}

bool Menu::HitTest(int x, int y) {
    const int first = FirstShown();
    for (size_t row = 0; row < rowPanes.size(); ++row) {
        if (!Contains(rowPanes[row]->Area(), x, y)) {
            continue;
        }
        const int index = first + static_cast<int>(row);
        // A separator's row is empty: nothing there to touch.
        if (index >= static_cast<int>(items.size()) || items[static_cast<size_t>(index)].IsSeparator()) {
            return false;
        }
        // Touching the item that is already selected returns true without announcing it again.
        if (index != selectedIndex) {
            selectedIndex = index;
            Announce(true, 0);
            Refresh();
        }
        return true;
    }
    return false;
}

void Menu::SetColours(const Kiln::Color& normal, const Kiln::Color& highlight) {
    normalColour = normal;
    highlightColour = highlight;
    Refresh();
}

void Menu::Refresh() {
    const int first = FirstShown();
    // Agrees with FirstShown. With 5 rows and selectedIndex 7, the first shown item is 3 and item
    // 7 lands on row min(7, 4) = 4. With no rows, nothing is highlighted.
    highlightedRow = rowPanes.empty() ? -1 : std::min(selectedIndex, VisibleRows() - 1);
    for (size_t row = 0; row < rowPanes.size(); ++row) {
        const size_t index = static_cast<size_t>(first) + row;
        const bool highlighted = static_cast<int>(row) == highlightedRow;
        const Kiln::NarrowString& file = highlighted ? highlightPicture : normalPicture;
        UiPicture& rowPicture = rowPanes[row]->Picture();
        // A file is loaded only when the row's picture changes, so a refresh that leaves the
        // highlight in place reads no files.
        if (rowPicture.File() != file) {
            rowPicture.Load(file);
        }
        TextLabel& label = rowLabels[row];
        label.SetColour(highlighted ? highlightColour : normalColour);
        label.SetText(index < items.size() ? items[index].text : Kiln::WideString());
    }
}

void Menu::Choose() {
    const MenuItem* item = SelectedItem();
    if (item && item->action != AppStateId::None) {
        // A refusal means this menu offers a move its state cannot make: SetState writes both
        // states to the log, and the player stays on this screen.
        manager.GetAppState().SetState(item->action);
    }
    // Heard whether or not the state machine accepted the request: the key was taken.
    manager.GetSoundPlayer().SetUiSfx(UiSounds::kDingEnter);
}

} // namespace Echowood::UI
