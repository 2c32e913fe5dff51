#include "ui/screens/InstructionScreen.h"

#include "Dirs.h"
#include "kiln/input/KeyCodes.h"
#include "sound/SoundPlayer.h"
#include "ui/AppState.h"
#include "ui/InterfaceIds.h"
#include "ui/PaneScroll.h"
#include "ui/Profiles.h"
#include "ui/UIManager.h"
#include "ui/UiSounds.h"
#include "ui/screens/PaneScrollingPicture.h"

#include <algorithm>
#include <cmath>

namespace Echowood::UI {

namespace {

const Logic::ID kInstructions = InterfaceLabel(u"Instruction_screen/dialog");
const Logic::ID kScrollSound = InterfaceSound(u"ui_sfx/scroll");
const Kiln::NarrowString kArrowUp = RES_ROOT + "res/images/arrows/arrow_up.png";
const Kiln::NarrowString kArrowDown = RES_ROOT + "res/images/arrows/arrow_down.png";
// How fast a picture let go after a drag slows down, in pixels per second per second.
constexpr float kFlingDeceleration = 2000;
// A key held this long after its press, in seconds, goes on scrolling at the settings' velocity.
constexpr float kHoldDelay = 0.4f;

class InstructionContent : public UniversalUiControl {
public:
    InstructionContent(UIManager& owner, UniversalScreen& ownerScreen)
        : UniversalUiControl(owner, ownerScreen), scroll(false) {
        arrowUp.Load(kArrowUp);
        arrowDown.Load(kArrowDown);
    }

    void Initialize() override {
        UniversalUiControl::Initialize();
        settings = ScrollSettings::Read(RES_ROOT + "res/xml/instruction.xml", false);
        picture.Load(settings.picture);
        MoveTo(picture.Top());
    }

    void Render(Kiln::GfxContext& context) override {
        UniversalUiControl::Render(context);
        picture.Render(context);
        scroll.Render(context);
        if (Position() > 0) {
            arrowUp.Render(context);
        }
        if (Position() < MaxPosition()) {
            arrowDown.Render(context);
        }
    }

    // The picture takes the area but for a strip along its right edge, as wide as the widest of
    // the scroll bar and the arrows, with the up arrow at its top, the down arrow at its bottom
    // and the bar centred between them: the story log's vertical strip.
    void SetArea(const Kiln::Rect& newArea) override {
        UniversalUiControl::SetArea(newArea);
        const int strip = std::max({scroll.Bar().Width(), arrowUp.Width(), arrowDown.Width()});
        const int left = area.x + std::max(0, area.width - strip);
        picture.SetArea({area.x, area.y, left - area.x, area.height});
        arrowUp.SetArea({left, area.y, strip, arrowUp.Height()});
        arrowDown.SetArea({left, area.y + area.height - arrowDown.Height(), strip, arrowDown.Height()});
        const int room = std::max(0, area.height - arrowUp.Height() - arrowDown.Height());
        const int inset = std::max(0, (room - scroll.Bar().Height()) / 2);
        scroll.SetArea({left, area.y + arrowUp.Height() + inset, strip, room - 2 * inset});
        MoveTo(picture.Top());
    }

    void OnEnter() override {
        held = 0;
        heldFor = 0;
        flingSpeed = 0;
        dragging = false;
        MoveTo(0);
        manager.GetSoundPlayer().QueueUiLabel(kInstructions);
    }

    void OnKeyDown(int key) override {
        AppStateId target = AppStateId::None;
        if (screen.HandleBackAndHelp(key, target)) {
            if (target != AppStateId::None) {
                manager.GetAppState().SetState(target);
            }
            return;
        }
        if (manager.GetProfiles().Bindings().IsRepeatKey(key)) {
            Sound::SoundPlayer& player = manager.GetSoundPlayer();
            player.StopUiSpeech();
            player.QueueUiLabel(kInstructions);
        } else if (key == Kiln::KEY_UP || key == Kiln::KEY_DOWN) {
            held = key == Kiln::KEY_DOWN ? 1 : -1;
            heldFor = 0;
            flingSpeed = 0;
            Step(held);
        }
    }

    void OnKeyUp(int key) override {
        if ((key == Kiln::KEY_DOWN && held > 0) || (key == Kiln::KEY_UP && held < 0)) {
            held = 0;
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
        if (held != 0) {
            Glide(seconds);
        }
        if (flingSpeed != 0) {
            const float top = picture.Top() + flingSpeed * seconds;
            const float slower = std::max(0.0f, std::fabs(flingSpeed) - kFlingDeceleration * seconds);
            flingSpeed = std::copysign(slower, flingSpeed);
            MoveTo(top);
        }
    }

    float Position() const { return -picture.Top(); }
    float MaxPosition() const { return -picture.LowestFillingTop(); }
    const PaneScroll& Scroll() const { return scroll; }
    const Kiln::Rect& PictureArea() const { return picture.Area(); }

private:
    // One line down (`direction` 1) or up (-1) with the scroll sound; at that end already, the
    // end's ding and no move.
    void Step(int direction) {
        Sound::SoundPlayer& player = manager.GetSoundPlayer();
        if (direction > 0 ? Position() >= MaxPosition() : Position() <= 0) {
            player.SetUiSfx(direction > 0 ? UiSounds::kDingDown : UiSounds::kDingUp);
            held = 0;
            return;
        }
        MoveTo(picture.Top() - static_cast<float>(direction * settings.line));
        player.SetUiSfx(kScrollSound);
    }

    // A key held past the delay scrolls on at the settings' velocity; reaching the end stops it
    // with the end's ding.
    void Glide(float seconds) {
        heldFor += seconds;
        if (heldFor < kHoldDelay) {
            return;
        }
        const float atEnd = held > 0 ? MaxPosition() : 0;
        MoveTo(picture.Top() - static_cast<float>(held * settings.velocity) * seconds);
        if (Position() == atEnd) {
            manager.GetSoundPlayer().SetUiSfx(held > 0 ? UiSounds::kDingDown : UiSounds::kDingUp);
            held = 0;
        }
    }

    // The picture stays between its top at the pane's top and its bottom at the pane's bottom;
    // the bar shows where it is, the arrows which way more of it lies.
    void MoveTo(float top) {
        picture.SetTop(std::clamp(top, picture.LowestFillingTop(), 0.0f));
        const int last = static_cast<int>(std::lround(MaxPosition()));
        scroll.SetPosition(static_cast<int>(std::lround(Position())), last + 1);
    }

    ScrollSettings settings;
    PaneScrollingPicture picture;
    PaneScroll scroll;
    UiPicture arrowUp;
    UiPicture arrowDown;
    int held = 0;      // 1 while down is held, -1 while up is held
    float heldFor = 0; // seconds since that key was pressed
    bool dragging = false;
    int lastY = 0;
    float dragMoved = 0;  // pixels dragged since the last update
    float dragSpeed = 0;  // pixels per second of the drag, as last measured
    float flingSpeed = 0; // pixels per second of a picture let go
};

} // namespace

InstructionScreen::InstructionScreen(UIManager& owner)
    : FramedScreen(owner, Look::OutOfGame, TitleBar | HotkeysBar, InterfaceLabel(u"Instruction_screen/title"),
                   InterfaceLabel(u"Help/InstructionScreen"), UiSounds::kMainTheme) {}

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

float InstructionScreen::LastScrollPosition() const {
    return static_cast<const InstructionContent&>(*content).MaxPosition();
}

const PaneScroll& InstructionScreen::Scroll() const {
    return static_cast<const InstructionContent&>(*content).Scroll();
}

const Kiln::Rect& InstructionScreen::PictureArea() const {
    return static_cast<const InstructionContent&>(*content).PictureArea();
}

AppStateId InstructionScreen::BackTarget() const {
    return manager.GetAppState().Previous();
}

bool InstructionScreen::HandleScreenKey(int key, AppStateId& targetState) {
    if (key != Kiln::KEY_SELECT) {
        return false;
    }
    targetState = BackTarget();
    return true;
}

} // namespace Echowood::UI
