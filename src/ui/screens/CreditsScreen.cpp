#include "ui/screens/CreditsScreen.h"

#include "Dirs.h"
#include "ui/AppState.h"
#include "ui/InterfaceIds.h"
#include "ui/UIManager.h"
#include "ui/screens/PaneScrollingPicture.h"

#include <algorithm>

namespace Echowood::UI {

namespace {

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

    void OnEnter() override {
        elapsed = 0;
        Place();
    }

    void Update(float seconds) override {
        elapsed += seconds;
        Place();
    }

    float Top() const { return picture.Top(); }

private:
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
    float elapsed = 0; // seconds since the screen was entered
};

} // namespace

CreditsScreen::CreditsScreen(UIManager& owner)
    : FramedScreen(owner, Look::OutOfGame, TitleBar, InterfaceLabel(u"Credits_screen/title"), Logic::ID(),
                   InterfaceSound(u"ui_music/credits_mix")) {}

void CreditsScreen::CreateContent(const Kiln::Rect& /*area*/) {
    content = std::make_unique<CreditsContent>(manager, *this);
}

float CreditsScreen::PictureTop() const {
    return static_cast<const CreditsContent&>(*content).Top();
}

void CreditsScreen::OnKeyDown(int /*key*/) {
    manager.GetAppState().SetState(AppState::kMainMenu);
}

void CreditsScreen::OnTouchDown(int /*x*/, int /*y*/) {
    manager.MarkTouchConsumed();
    manager.GetAppState().SetState(AppState::kMainMenu);
}

} // namespace Echowood::UI
