/*
 * Builds the in-game menu. Its content refills the items on every entry from the play manager's
 * and saved games' current state. It refills again after a select that leaves the app in this
 * state with no fade, keeping the selected item by label. The screen maps Back to the story and
 * the gaming A key to continuing the game.
 */
#include "ui/screens/GameMenuScreen.h"

#include "kiln/input/KeyCodes.h"
#include "logic/PlayManager.h"
#include "logic/SavedGames.h"
#include "ui/AppState.h"
#include "ui/InterfaceIds.h"
#include "ui/UIManager.h"
#include "ui/UiSounds.h"
#include "ui/screens/MenuContent.h"

namespace Echowood::UI {

namespace {

const Logic::ID kCharacter = InterfaceLabel(u"Game_menu_screen/character");
const Logic::ID kMap = InterfaceLabel(u"Game_menu_screen/map");
const Logic::ID kSaveGame = InterfaceLabel(u"Game_menu_screen/save_game");
const Logic::ID kLoadGame = InterfaceLabel(u"Menu_screen/menu/load_game");
const Logic::ID kMainMenu = InterfaceLabel(u"Game_menu_screen/main_menu");
const Logic::ID kSettings = InterfaceLabel(u"Game_menu_screen/settings");

class GameMenuContent : public MenuContent {
public:
    // Uses the in-game row pictures and colours and 30-pixel margins above and below. The menu is
    // refilled on each entry, so the save and load items follow the game's state.
    GameMenuContent(UIManager& owner, UniversalScreen& ownerScreen)
        : MenuContent(owner, ownerScreen,
                      std::make_unique<Menu>(owner, NormalRowPicture(Look::InGame),
                                             HighlightedRowPicture(Look::InGame)),
                      {30, 30}, Filling::EveryEntry) {
        UiFonts& fonts = owner.GetFonts();
        menu->SetColours(fonts.Colour(UiFonts::NORMAL_MENU_B), fonts.Colour(UiFonts::HIGHLIGHT_MENU_B));
    }

    void OnKeyDown(int key) override {
        MenuContent::OnKeyDown(key);
        // Saving and loading stay here without entering the screen again: what they changed
        // (a first saved game to load) shows at once.
        if (key == Kiln::KEY_SELECT && manager.GetAppState().Current() == AppStateId::GameMenu &&
            !manager.IsFading()) {
            // The refill finds the selected row again by its label, so the cursor stays on the
            // same item when a save adds the load row above it.
            Refill();
        }
    }

protected:
    void Fill(Menu& items) override {
        const Logic::PlayManager& play = manager.GetPlayManager();
        items.AddItem(Labelled(kCharacter, AppStateId::Equipment));
        items.AddItem(Labelled(kMap, AppStateId::LocalMap));
        // A game that has ended cannot be saved, even while it still counts as in progress.
        if (play.IsGameInProgress() && !play.IsGameEnded()) {
            items.AddItem(Labelled(kSaveGame, AppStateId::SaveGame));
        }
        if (manager.GetSavedGames().SaveExists()) {
            items.AddItem(Labelled(kLoadGame, AppStateId::LoadGame));
        }
        items.AddItem(Labelled(kSettings, AppStateId::Volume));
        items.AddItem(MenuSeparator());
        items.AddItem(Labelled(kMainMenu, AppStateId::MainMenu));
        // This Back row leads to Play, the same state as the Back key.
        items.AddItem(Labelled(UiSounds::kBackLabel, AppStateId::Play));
    }

    void SelectOnEntry(Menu& items) override {
        // The first selectable item is chosen first, so the menu always starts with a selection.
        // On any entry not coming from Play, the remembered item is then selected instead.
        items.SelectFirstSelectable();
        if (manager.GetAppState().Previous() != AppStateId::Play) {
            items.SelectRemembered();
        }
    }
};

} // namespace

GameMenuScreen::GameMenuScreen(UIManager& owner)
    : FramedScreen(owner, Look::InGame, TitleBar | HotkeysBar, InterfaceLabel(u"Game_menu_screen/title"),
                   InterfaceLabel(u"Help/GameMenuScreen"), Logic::ID()) {}

void GameMenuScreen::CreateContent(const Kiln::Rect& /*area*/) {
    content = std::make_unique<GameMenuContent>(manager, *this);
}

AppStateId GameMenuScreen::BackTarget() const {
    return AppStateId::Play;
}

bool GameMenuScreen::HandleScreenKey(int key, AppStateId& targetState) {
    // Only the gaming A key is taken; returning false leaves any other key to the screen's other
    // handling.
    if (key != Kiln::KEY_GAMING_A) {
        return false;
    }
    targetState = AppStateId::ContinueGame;
    return true;
}

} // namespace Echowood::UI
