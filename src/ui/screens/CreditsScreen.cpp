#include "ui/screens/CreditsScreen.h"

#include "Dirs.h"
#include "sound/SoundPlayer.h"
#include "ui/AppState.h"
#include "ui/InterfaceIds.h"
#include "ui/Profiles.h"
#include "ui/UIManager.h"
#include "ui/screens/PaneScrollingPicture.h"

#include <algorithm>

namespace Echowood::UI {

namespace {

const Logic::ID kCreditsText = InterfaceLabel(u"Credits_screen/text");

class CreditsContent : public UniversalUiControl {
public:
    CreditsContent(UIManager& owner, UniversalScreen& ownerScreen) : UniversalUiControl(owner, ownerScreen) {}

    void Initialize() override {
        UniversalUiControl::Initialize();
        settings = ScrollSettings::Read(RES_ROOT + "res/xml/credits.xml", true);
        picture.Load(settings.picture);
    }

    void Render(Kiln::GfxContext& context) override {
        UniversalUiControl::Render(context);
        picture.Render(context);
    }

    void SetArea(const Kiln::Rect& newArea) override {
        UniversalUiControl::SetArea(newArea);
        picture.SetArea(newArea);
        Place();
    }

    // After the title, which the screen has queued.
    void OnEnter() override {
        elapsed = 0;
        requested = false;
        Place();
        manager.GetSoundPlayer().QueueUiLabel(kCreditsText);
    }

    void Update(float seconds) override {
        elapsed += seconds;
        Place();
        if (!requested && elapsed >= PassedSeconds() && manager.GetSoundPlayer().IsSpeechQueueEmpty()) {
            requested = true;
            manager.GetAppState().SetState(AppStateId::MainMenu);
        }
    }

    float Top() const { return picture.Top(); }

private:
    // Seconds from the entry until the picture has gone and the pause after it has passed.
    float PassedSeconds() const {
        const float travel = static_cast<float>(area.height + picture.PictureHeight());
        return settings.delayIntro + travel / static_cast<float>(settings.velocity) + settings.delayOutro;
    }

    // Below the pane during the first pause, then rising at the settings' speed until the
    // picture's bottom has passed the pane's top, where it stays (out of sight).
    void Place() {
        const float risen =
            std::max(0.0f, elapsed - settings.delayIntro) * static_cast<float>(settings.velocity);
        const float gone = -static_cast<float>(picture.PictureHeight());
        picture.SetTop(std::max(gone, static_cast<float>(area.height) - risen));
    }

    ScrollSettings settings;
    PaneScrollingPicture picture;
    float elapsed = 0;      // seconds since the screen was entered
    bool requested = false; // the main menu was asked for in this visit
};

} // namespace

CreditsScreen::CreditsScreen(UIManager& owner)
    : FramedScreen(owner, Look::OutOfGame, TitleBar, InterfaceLabel(u"Credits_screen/title"),
                   InterfaceLabel(u"Help/CreditsScreen"), InterfaceSound(u"ui_music/credits_mix")) {}

void CreditsScreen::CreateContent(const Kiln::Rect& /*area*/) {
    content = std::make_unique<CreditsContent>(manager, *this);
}

float CreditsScreen::PictureTop() const {
    return static_cast<const CreditsContent&>(*content).Top();
}

void CreditsScreen::OnKeyDown(int key) {
    if (manager.GetProfiles().Bindings().IsHelpKey(key)) {
        PlayHelp();
        return;
    }
    manager.GetAppState().SetState(AppStateId::MainMenu);
}

void CreditsScreen::OnTouchDown(int /*x*/, int /*y*/) {
    manager.MarkTouchConsumed();
    manager.GetAppState().SetState(AppStateId::MainMenu);
}

} // namespace Echowood::UI
