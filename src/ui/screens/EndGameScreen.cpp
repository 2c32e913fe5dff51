/*
 * Runs the end screen. A content control owns the end pane, counts how long the speech queue has
 * stayed empty, and asks the app state once per visit for the next state. That state is the main
 * menu when the pane says the end is skippable, and the credits otherwise. The screen passes keys
 * and touches to that content. SetEnding gives the pane the picture and kind, then switches the
 * title label and the title bar's text.
 */
#include "ui/screens/EndGameScreen.h"

#include "sound/SoundManager.h"
#include "sound/SoundPlayer.h"
#include "ui/AppState.h"
#include "ui/InterfaceIds.h"
#include "ui/UIManager.h"
#include "ui/UiSounds.h"

namespace Echowood::UI {

namespace {

class EndGameContent : public UniversalUiControl {
public:
    EndGameContent(UIManager& owner, UniversalScreen& ownerScreen) : UniversalUiControl(owner, ownerScreen) {}

    void Render(Kiln::GfxContext& context) override {
        UniversalUiControl::Render(context);
        pane.Render(context);
    }

    void SetArea(const Kiln::Rect& newArea) override {
        UniversalUiControl::SetArea(newArea);
        pane.SetArea(newArea);
    }

    void OnEnter() override {
        requested = false;
        quietSeconds = 0;
    }

    // Time adds up only on updates with no speech queued, so the hold starts once the title has
    // been said. For example, with updates of 1/60 s the screen leaves after about 300 quiet
    // updates.
    void Update(float seconds) override {
        if (requested || !manager.GetSoundPlayer().IsSpeechQueueEmpty()) {
            return;
        }
        quietSeconds += seconds;
        if (quietSeconds >= EndGameScreen::kHoldSeconds) {
            Leave();
        }
    }

    // A key counts only when no speech is queued and nothing has been requested yet, so one visit
    // changes state at most once.
    void OnKeyDown(int /*key*/) override {
        if (!requested && manager.GetSoundPlayer().IsSpeechQueueEmpty()) {
            Leave();
        }
    }

    PaneEndGame pane;

private:
    // Once per visit: a second try returns to the main menu, a final end goes on to the credits.
    void Leave() {
        requested = true;
        manager.GetAppState().SetState(pane.IsSkippable() ? AppStateId::MainMenu : AppStateId::Credits);
    }

    bool requested = false;
    float quietSeconds = 0; // since the title was said
};

const Logic::ID kFinalTitle = InterfaceLabel(u"EndGame_screen/title");
const Logic::ID kTryAgainTitle = InterfaceLabel(u"EndGame_screen/title_try_again");

} // namespace

EndGameScreen::EndGameScreen(UIManager& owner)
    : FramedScreen(owner, Look::InGame, TitleBar, kFinalTitle, Logic::ID(), Logic::ID()) {
    // View() casts content to EndGameContent, so content must be of that type from construction
    // on.
    content = std::make_unique<EndGameContent>(owner, *this);
}

void EndGameScreen::CreateContent(const Kiln::Rect& /*area*/) {
    // Made with the screen: the play manager may end the game before the screens are laid out.
}

void EndGameScreen::OnKeyDown(int key) {
    content->OnKeyDown(key);
}

void EndGameScreen::OnTouchDown(int /*x*/, int /*y*/) {
    manager.MarkTouchConsumed();
    // A touch acts as a key press; the content does not look at the key code.
    content->OnKeyDown(0);
}

void EndGameScreen::SetEnding(const Kiln::NarrowString& pictureName, bool tryAgain) {
    View().SetEnding(pictureName, tryAgain);
    // The label is switched even when there is no title bar, so the spoken title follows the kind
    // of end.
    titleLabel = tryAgain ? kTryAgainTitle : kFinalTitle;
    if (title) {
        const Sound::UiSound* entry = manager.GetCatalogue().FindUiLabel(titleLabel);
        // A label missing from the catalogue shows the wrong-dialog text rather than an empty
        // title.
        title->SetText(entry ? entry->name : Kiln::WideString(UiSounds::kWrongDialogId));
    }
}

Logic::EndGameView& EndGameScreen::View() {
    return static_cast<EndGameContent&>(*content).pane;
}

} // namespace Echowood::UI
