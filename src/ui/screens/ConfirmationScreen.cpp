/*
 * Builds yes/no confirmation screens. ConfirmationScreen creates a ConfirmationContent: a
 * description text above a two-item menu, with each answer tied to an app state. NewGameScreen's
 * yes goes to NewGame and its no to MainMenu; CloseGameScreen's yes goes to Quit and its no to
 * MainMenu. Back differs between the two: a fixed main menu, or the previous state.
 */
#include "ui/screens/ConfirmationScreen.h"

#include "sound/SoundManager.h"
#include "sound/SoundPlayer.h"
#include "ui/AppState.h"
#include "ui/InterfaceIds.h"
#include "ui/TextLabel.h"
#include "ui/UIManager.h"
#include "ui/UiSounds.h"
#include "ui/screens/MenuContent.h"

namespace Echowood::UI {

namespace {

const Logic::ID kYes = InterfaceLabel(u"Universal_screen/yes");
const Logic::ID kNo = InterfaceLabel(u"Universal_screen/no");

class ConfirmationContent : public MenuContent {
public:
    ConfirmationContent(UIManager& owner, UniversalScreen& ownerScreen, const Logic::ID& descriptionLabel,
                        AppStateId yes, AppStateId no)
        : MenuContent(owner, ownerScreen,
                      std::make_unique<Menu>(owner, NormalRowPicture(Look::OutOfGame),
                                             HighlightedRowPicture(Look::OutOfGame)),
                      {}, Filling::Once),
          description(descriptionLabel), yesState(yes), noState(no) {
        // An id the catalogue does not know shows the kWrongDialogId text instead of an empty
        // label.
        const Sound::UiSound* entry = owner.GetCatalogue().FindUiLabel(description);
        text.SetText(entry ? entry->name : Kiln::WideString(UiSounds::kWrongDialogId));
        text.SetAlignment(Kiln::Text::Alignment::Centre);
        text.SetFont(&owner.GetFonts().Info(UiFonts::MESSAGE));
        text.SetColour(owner.GetFonts().Colour(UiFonts::MESSAGE_DESCRIPTION));
    }

    void Render(Kiln::GfxContext& context) override {
        MenuContent::Render(context);
        text.Render(context);
    }

    void SetArea(const Kiln::Rect& newArea) override {
        MenuContent::SetArea(newArea);
        // The description stands 5 pixels in from each side and 12 below the top, and is 10 pixels
        // shorter than the upper two thirds: a 300-pixel area gives a 190-pixel text.
        text.SetArea({area.x + 5, area.y + 12, area.width - 10, TextHeight() - 10});
    }

    const TextLabel& Text() const { return text; }

protected:
    // "No" comes first and has the focus on entering: the select key pressed twice by habit
    // (once to ask, once more) answers no.
    void Fill(Menu& items) override {
        items.AddItem(Labelled(kNo, noState));
        items.AddItem(Labelled(kYes, yesState));
    }

    // After the title: the description, then the selected answer.
    void SpeakOnEntry(Menu& items) override {
        manager.GetSoundPlayer().QueueUiLabel(description);
        items.SpeakSelected();
    }

    // The answers go below the description, which takes the upper two thirds.
    Kiln::Rect MenuArea(const Kiln::Rect& content) const override {
        // TextHeight comes from the control's own area: with an area 300 pixels high, the content
        // rect is moved 200 down and made 200 shorter before MenuContent adjusts it.
        Kiln::Rect below = content;
        below.y += TextHeight();
        below.height -= TextHeight();
        return MenuContent::MenuArea(below);
    }

private:
    // Integer division rounds down: 301 * 2 / 3 gives 200.
    int TextHeight() const { return area.height * 2 / 3; }

    Logic::ID description;
    AppStateId yesState;
    AppStateId noState;
    TextLabel text;
};

} // namespace

ConfirmationScreen::ConfirmationScreen(UIManager& owner, const Logic::ID& spokenTitle, const Logic::ID& help,
                                       const Logic::ID& descriptionLabel, AppStateId yes, AppStateId no)
    : FramedScreen(owner, Look::OutOfGame, TitleBar | HotkeysBar, spokenTitle, help, UiSounds::kMainTheme),
      description(descriptionLabel), yesState(yes), noState(no) {}

void ConfirmationScreen::CreateContent(const Kiln::Rect& /*area*/) {
    content = std::make_unique<ConfirmationContent>(manager, *this, description, yesState, noState);
}

NewGameScreen::NewGameScreen(UIManager& owner)
    : ConfirmationScreen(owner, InterfaceLabel(u"NewGame_screen/title"),
                         InterfaceLabel(u"Help/NewGameScreen"), InterfaceLabel(u"NewGame_screen/description"),
                         AppStateId::NewGame, AppStateId::MainMenu) {}

// Back leaves without answering, to the main menu.
AppStateId NewGameScreen::BackTarget() const {
    return AppStateId::MainMenu;
}

CloseGameScreen::CloseGameScreen(UIManager& owner)
    : ConfirmationScreen(
          owner, InterfaceLabel(u"CloseGame_screen/title"), InterfaceLabel(u"Help/CloseGameScreen"),
          InterfaceLabel(u"CloseGame_screen/description"), AppStateId::Quit, AppStateId::MainMenu) {}

// Back returns to the previous app state rather than a fixed screen.
AppStateId CloseGameScreen::BackTarget() const {
    return manager.GetAppState().Previous();
}

} // namespace Echowood::UI
