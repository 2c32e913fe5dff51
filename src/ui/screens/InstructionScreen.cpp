#include "ui/screens/InstructionScreen.h"

#include "Dirs.h"
#include "kiln/input/KeyCodes.h"
#include "sound/SoundPlayer.h"
#include "ui/AppState.h"
#include "ui/InterfaceIds.h"
#include "ui/Profiles.h"
#include "ui/UIManager.h"
#include "ui/UiSounds.h"
#include "ui/screens/PaneScrollingPicture.h"

#include <algorithm>
#include <cmath>

namespace Echowood::UI {

namespace {

const Logic::ID kInstructions = InterfaceLabel(u"Instruction_screen/dialog");
// How fast a picture let go after a drag slows down, in pixels per second per second.
constexpr float kFlingDeceleration = 2000;

class InstructionContent : public UniversalUiControl {
public:
    InstructionContent(UIManager& owner, UniversalScreen& ownerScreen)
        : UniversalUiControl(owner, ownerScreen) {}

    void Initialize() override {
        UniversalUiControl::Initialize();
        settings = ScrollSettings::Read(RES_ROOT + "res/xml/instruction.xml", false);
        picture.Load(settings.picture);
    }

    void Render(Kiln::GfxContext& context) override {
        UniversalUiControl::Render(context);
        picture.Render(context);
    }

    void SetArea(const Kiln::Rect& newArea) override {
        UniversalUiControl::SetArea(newArea);
        picture.SetArea(newArea);
        MoveTo(picture.Top());
    }

    void OnEnter() override {
        direction = 0;
        flingSpeed = 0;
        dragging = false;
        MoveTo(0);
        manager.GetSoundPlayer().QueueUiLabel(kInstructions);
    }

    void OnKeyDown(int key) override {
        if (manager.GetProfiles().Bindings().IsHelpKey(key)) {
            return;
        }
        int target = UniversalScreen::kNoBack;
        if (screen.HandleBackAndHelp(key, target)) {
            if (target != UniversalScreen::kNoBack) {
                manager.GetAppState().SetState(target);
            }
            return;
        }
        if (key == Kiln::KEY_UP || key == Kiln::KEY_DOWN) {
            direction = key == Kiln::KEY_DOWN ? 1 : -1;
            flingSpeed = 0;
        }
    }

    void OnKeyUp(int key) override {
        if ((key == Kiln::KEY_DOWN && direction > 0) || (key == Kiln::KEY_UP && direction < 0)) {
            direction = 0;
        }
    }

    // A drag moves the picture: it is no gesture.
    void OnTouchDown(int /*x*/, int y) override {
        manager.MarkTouchConsumed();
        dragging = true;
        lastY = y;
        dragMoved = 0;
        dragSpeed = 0;
        flingSpeed = 0;
    }

    void OnTouchMove(int /*x*/, int y) override {
        if (!dragging) {
            return;
        }
        MoveTo(picture.Top() + static_cast<float>(y - lastY));
        dragMoved += static_cast<float>(y - lastY);
        lastY = y;
    }

    void OnTouchUp(int x, int y) override {
        OnTouchMove(x, y);
        dragging = false;
        flingSpeed = dragSpeed;
    }

    void Update(float seconds) override {
        if (dragging) {
            if (seconds > 0) {
                dragSpeed = dragMoved / seconds;
            }
            dragMoved = 0;
            return;
        }
        float top = picture.Top() - static_cast<float>(direction * settings.velocity) * seconds;
        if (flingSpeed != 0) {
            top += flingSpeed * seconds;
            const float slower = std::max(0.0f, std::fabs(flingSpeed) - kFlingDeceleration * seconds);
            flingSpeed = std::copysign(slower, flingSpeed);
        }
        MoveTo(top);
    }

    float Position() const { return -picture.Top(); }

private:
    // The picture stays between its top at the pane's top and its bottom at the pane's bottom.
    void MoveTo(float top) { picture.SetTop(std::clamp(top, picture.LowestFillingTop(), 0.0f)); }

    ScrollSettings settings;
    PaneScrollingPicture picture;
    int direction = 0; // 1 while down is held, -1 while up is held
    bool dragging = false;
    int lastY = 0;
    float dragMoved = 0;  // pixels dragged since the last update
    float dragSpeed = 0;  // pixels per second of the drag, as last measured
    float flingSpeed = 0; // pixels per second of a picture let go
};

} // namespace

InstructionScreen::InstructionScreen(UIManager& owner)
    : FramedScreen(owner, Look::OutOfGame, TitleBar | HotkeysBar, InterfaceLabel(u"Instruction_screen/title"),
                   Logic::ID(), UiSounds::kMainTheme) {}

void InstructionScreen::CreateContent(const Kiln::Rect& /*area*/) {
    content = std::make_unique<InstructionContent>(manager, *this);
}

void InstructionScreen::OnKeyUp(int key) {
    content->OnKeyUp(key);
}

void InstructionScreen::OnTouchMove(int x, int y) {
    content->OnTouchMove(x, y);
}

float InstructionScreen::ScrollPosition() const {
    return static_cast<const InstructionContent&>(*content).Position();
}

int InstructionScreen::BackTarget() const {
    return manager.GetAppState().Previous();
}

bool InstructionScreen::HandleScreenKey(int key, int& targetState) {
    if (key != Kiln::KEY_SELECT) {
        return false;
    }
    targetState = BackTarget();
    return true;
}

} // namespace Echowood::UI
