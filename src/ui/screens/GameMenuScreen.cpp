#include "ui/screens/GameMenuScreen.h"

#include "kiln/input/KeyCodes.h"
#include "logic/PlayManager.h"
#include "logic/SavedGames.h"
#include "ui/InterfaceIds.h"
#include "ui/UIManager.h"
#include "ui/UiSounds.h"
#include "ui/screens/MenuContent.h"
#include "ui/screens/ScreenStates.h"

namespace Echowood::UI {

namespace {

const Logic::ID kCharacter = InterfaceLabel(u"Game_menu_screen/character");
const Logic::ID kMap = InterfaceLabel(u"Game_menu_screen/map");
const Logic::ID kSaveGame = InterfaceLabel(u"Game_menu_screen/save_game");
const Logic::ID kLoadGame = InterfaceLabel(u"Menu_screen/menu/load_game");
const Logic::ID kMainMenu = InterfaceLabel(u"Game_menu_screen/main_menu");

class GameMenuContent : public MenuContent {
public:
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
        if (key == Kiln::KEY_SELECT && manager.GetAppState().Current() == AppState::kGameMenu &&
            !manager.IsFading()) {
            Refill();
        }
    }

protected:
    void Fill(Menu& items) override {
        const Logic::PlayManager& play = manager.GetPlayManager();
        items.AddItem(Labelled(kCharacter, ScreenStates::kEquipment));
        items.AddItem(Labelled(kMap, ScreenStates::kLocalMap));
        if (play.IsGameInProgress() && !play.IsGameEnded()) {
            items.AddItem(Labelled(kSaveGame, AppState::kSaveGame));
        }
        if (manager.GetSavedGames().SaveExists()) {
            items.AddItem(Labelled(kLoadGame, AppState::kLoadGame));
        }
        items.AddItem(MenuSeparator());
        items.AddItem(Labelled(kMainMenu, AppState::kMainMenu));
        items.AddItem(Labelled(UiSounds::kBackLabel, AppState::kPlay));
    }

    void SelectOnEntry(Menu& items) override {
        items.SelectFirstSelectable();
        if (manager.GetAppState().Previous() != AppState::kPlay) {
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

int GameMenuScreen::BackTarget() const {
    return AppState::kPlay;
}

bool GameMenuScreen::HandleScreenKey(int key, int& targetState) {
    if (key != Kiln::KEY_GAMING_A) {
        return false;
    }
    targetState = AppState::kContinueGame;
    return true;
}

} // namespace Echowood::UI
