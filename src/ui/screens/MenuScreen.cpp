/*
 * Builds the main menu screen: a framed out-of-game screen whose menu is filled again on every
 * entry from the saved games and the play manager. Fill decides which items appear and where new
 * game leads, SelectOnEntry picks the first or the remembered item from the previous application
 * state, and OnKeyDown refills after a select that left the application in the main menu with no
 * fade running.
 */
#include "ui/screens/MenuScreen.h"

#include "kiln/input/KeyCodes.h"
#include "logic/PlayManager.h"
#include "logic/SavedGames.h"
#include "ui/AppState.h"
#include "ui/InterfaceIds.h"
#include "ui/UIManager.h"
#include "ui/UiSounds.h"
#include "ui/screens/MenuContent.h"

#include <algorithm>

namespace Echowood::UI {

namespace {

const Logic::ID kContinue = InterfaceLabel(u"Menu_screen/menu/continue");
const Logic::ID kTryAgain = InterfaceLabel(u"Menu_screen/menu/try_again");
const Logic::ID kNewGame = InterfaceLabel(u"Menu_screen/menu/new_game");
const Logic::ID kLoadGame = InterfaceLabel(u"Menu_screen/menu/load_game");
const Logic::ID kSettings = InterfaceLabel(u"Menu_screen/menu/settings");
const Logic::ID kInstructions = InterfaceLabel(u"Menu_screen/menu/instructions");
const Logic::ID kCredits = InterfaceLabel(u"Menu_screen/menu/credits");
const Logic::ID kExitGame = InterfaceLabel(u"Universal_screen/exit_game");

// Coming from these states the menu starts at its first item: the splashes, the profiles, the
// end of a game and the in-game menu.
constexpr AppStateId kStartOverFrom[] = {AppStateId::FirstSplash, AppStateId::SecondSplash,
                                         AppStateId::ThirdSplash, AppStateId::Profiles,
                                         AppStateId::EndGame,     AppStateId::GameMenu};

class MainMenuContent : public MenuContent {
public:
    MainMenuContent(UIManager& owner, UniversalScreen& ownerScreen)
        : MenuContent(owner, ownerScreen,
                      std::make_unique<Menu>(owner, NormalRowPicture(Look::OutOfGame),
                                             HighlightedRowPicture(Look::OutOfGame)),
                      {}, Filling::EveryEntry) {}

    void OnKeyDown(int key) override {
        // The base gives the key to Back and help and then to the menu, so the check below sees
        // the state that handling left behind.
        MenuContent::OnKeyDown(key);
        // A continue or load that failed stays here: the save it named was set aside, so the
        // items follow at once.
        if (key == Kiln::KEY_SELECT && manager.GetAppState().Current() == AppStateId::MainMenu &&
            !manager.IsFading()) {
            // Refill keeps the selection by its label where that item survives and speaks nothing,
            // so only the rows change under the player.
            Refill();
        }
    }

protected:
    void Fill(Menu& items) override {
        const Logic::SavedGames& saves = manager.GetSavedGames();
        const Logic::PlayManager& play = manager.GetPlayManager();
        const bool autoSave = saves.AutoSaveExists();
        const bool saved = saves.SaveExists();
        // With neither an autosave nor a game in progress, no continue or try again row exists and
        // the menu opens on new game.
        if (autoSave || play.IsGameInProgress()) {
            // When a try again is offered but no try-again save exists, neither row is added.
            if (!play.IsTryAgainOffered()) {
                items.AddItem(Labelled(kContinue, AppStateId::ContinueGame));
            } else if (saves.TryAgainSaveExists()) {
                items.AddItem(Labelled(kTryAgain, AppStateId::ContinueGame));
            }
        }
        // Only a game that could be lost is confirmed.
        items.AddItem(
            Labelled(kNewGame, autoSave || saved ? AppStateId::NewGameConfirmation : AppStateId::NewGame));
        // An autosave alone does not offer load; only a regular save does.
        if (saved) {
            items.AddItem(Labelled(kLoadGame, AppStateId::LoadGame));
        }
        items.AddItem(Labelled(kSettings, AppStateId::Options));
        items.AddItem(Labelled(kInstructions, AppStateId::Instructions));
        items.AddItem(Labelled(kCredits, AppStateId::Credits));
        // The separator sets exit apart from the other items.
        items.AddItem(MenuSeparator());
        items.AddItem(Labelled(kExitGame, AppStateId::QuitConfirmation));
    }

    void SelectOnEntry(Menu& items) override {
        // The first selectable item is set first; SelectRemembered is called on top of it only
        // when the previous state is not in kStartOverFrom. Example: arriving from Options
        // restores the remembered row, while arriving from EndGame keeps the first row.
        items.SelectFirstSelectable();
        const AppStateId previous = manager.GetAppState().Previous();
        if (std::find(std::begin(kStartOverFrom), std::end(kStartOverFrom), previous) ==
            std::end(kStartOverFrom)) {
            items.SelectRemembered();
        }
    }
};

} // namespace

// The logo-only frame, the main menu's title and help labels, and the main theme as music.
MenuScreen::MenuScreen(UIManager& owner)
    : FramedScreen(owner, Look::OutOfGame, LogoOnly, InterfaceLabel(u"Menu_screen/title"),
                   InterfaceLabel(u"Help/MainMenuScreen"), UiSounds::kMainTheme) {}

void MenuScreen::OnEnter() {
    StartSounds(true);
    // Each entry to the main menu arms the manager's splash cleanup.
    manager.ArmSplashCleanup();
}

void MenuScreen::CreateContent(const Kiln::Rect& /*area*/) {
    // The area is not used here; MenuContent places the menu itself, with zero margins for this
    // menu.
    content = std::make_unique<MainMenuContent>(manager, *this);
}

} // namespace Echowood::UI
