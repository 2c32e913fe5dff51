#include "ui/play/PlayScreen.h"

#include "Dirs.h"
#include "logic/PlayManager.h"
#include "ui/InterfaceIds.h"
#include "ui/UIManager.h"
#include "ui/UiFonts.h"
#include "ui/play/PlayScreenContent.h"
#include "ui/play/PlayScreenPaneTitle.h"

namespace Echowood::UI {

namespace {

// Shown where the story gives the place no picture of its own.
Kiln::NarrowString OwnBackground() {
    return RES_ROOT + "res/images/backgrounds/background_d.png";
}

} // namespace

PlayScreen::PlayScreen(UIManager& owner) : UniversalScreen(owner), playManager(owner.GetPlayManager()) {
    titleLabel = InterfaceLabel(u"Play_screen/title");
    helpLabel = InterfaceLabel(u"Help/PlayScreen");
    keepsMusic = true;
    SetBackground(OwnBackground());
    SetLogo(RES_ROOT + "res/images/backgrounds/logo_b.png");
    UiFonts& fonts = owner.GetFonts();
    title = std::make_unique<PlayScreenPaneTitle>(fonts.Colour(UiFonts::TITLE_B_COLOUR),
                                                  fonts.Info(UiFonts::TITLE_B));
    SetHotkeys(RES_ROOT + "res/images/backgrounds/softkeys_b.png", PaneHotkeys::GameMenu, PaneHotkeys::None,
               PaneHotkeys::Repeat);
}

PlayScreen::~PlayScreen() {
    // The play manager outlives the screens: it must not be left talking to panes that are gone.
    playManager.SetViews({});
}

void PlayScreen::CreateContent(const Kiln::Rect& /*area*/) {
    content =
        std::make_unique<PlayScreenContent>(manager, *this, PlayScreenContent::ReadInteractionsPercent());
}

PlayScreenContent& PlayScreen::GetContent() const {
    return static_cast<PlayScreenContent&>(*content);
}

PlayScreenPaneTitle& PlayScreen::GetTitle() const {
    return static_cast<PlayScreenPaneTitle&>(*title);
}

void PlayScreen::AddViews(Logic::PlayViews& views) {
    PlayScreenContent& playContent = GetContent();
    views.playScreen = this;
    views.title = &GetTitle();
    views.log = &playContent.Log();
    views.menu = &playContent.Menu();
}

void PlayScreen::OnEnter() {
    StartSounds(speakTitleOnEnter);
    speakTitleOnEnter = true;
    paused = false;
    playManager.ResumeSounds();
    playManager.ResumeDialog();
    if (resumeRequested) {
        playManager.ResumeAfterRequest();
        resumeRequested = false;
    } else if (playManager.IsWaitingForChoice()) {
        // Back from a menu or a map to a choice: after "Back to the story" the player hears
        // which choice has the focus, as on every move in the choices.
        GetContent().Menu().QueueSelected();
    }
}

void PlayScreen::Update(float seconds) {
    UniversalScreen::Update(seconds);
    if (!paused) {
        playManager.Tick();
    }
}

void PlayScreen::SetPlacePicture(const Kiln::NarrowString& picture) {
    const Kiln::NarrowString wanted = picture.empty() ? OwnBackground() : picture;
    // Most steps stay in the same place: the picture is read again only when it changes.
    if (wanted != background.File()) {
        background.Load(wanted);
    }
}

void PlayScreen::ShowStoryLayout() {
    GetContent().SetLayout(true, true, true, false);
}

void PlayScreen::ShowMapLayout() {
    GetContent().SetLayout(true, false, false, true);
}

void PlayScreen::ShowInteractionsPane() {
    PlayScreenContent& playContent = GetContent();
    playContent.SetLayout(true, playContent.ShowsLog(), true, playContent.ShowsMap());
}

} // namespace Echowood::UI
