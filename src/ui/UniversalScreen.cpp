/*
 * Lays out and drives the bars shared by every screen around one content control. Initialize loads
 * the pictures, lays everything out through SetArea and only then asks the subclass for its
 * content. Each frame, Render and Update visit the parts in a fixed order. Touches are routed by
 * position, keys go to the content, and HandleBackAndHelp gives derived screens one order for
 * Back, their own keys and help.
 */
#include "ui/UniversalScreen.h"

#include "kiln/input/KeyCodes.h"
#include "sound/SoundManager.h"
#include "sound/SoundPlayer.h"
#include "ui/Profiles.h"
#include "ui/UIManager.h"
#include "ui/UiSounds.h"

#include <algorithm>

namespace Echowood::UI {

UniversalScreen::UniversalScreen(UIManager& owner) : manager(owner) {}

UniversalScreen::~UniversalScreen() = default;

void UniversalScreen::SetLogo(const Kiln::NarrowString& pictureFile) {
    logo = std::make_unique<PaneLogo>(pictureFile);
}

void UniversalScreen::SetTitle(const Kiln::NarrowString& pictureFile, const Kiln::Color& textColour,
                               Kiln::Text::Alignment alignment) {
    // The bar inside the game (title_b) takes the in-game title font.
    const UiFonts::FontRole font =
        pictureFile.find("title_b") != Kiln::NarrowString::npos ? UiFonts::TITLE_B : UiFonts::TITLE_A;
    // The label text is looked up here, once, so titleLabel must already hold its final value;
    // changing it afterwards does not retitle the bar.
    title = std::make_unique<PaneTitle>(pictureFile, manager.GetCatalogue().FindUiLabel(titleLabel),
                                        textColour, alignment, &manager.GetFonts().Info(font));
}

void UniversalScreen::SetHotkeys(const Kiln::NarrowString& pictureFile, int left, int centre, int right) {
    hotkeys = std::make_unique<PaneHotkeys>(pictureFile, left, centre, right);
}

void UniversalScreen::Initialize() {
    background.Load(backgroundFile);
    if (logo) {
        logo->Initialize();
    }
    if (title) {
        title->Initialize();
    }
    if (hotkeys) {
        hotkeys->Initialize();
    }
    // SetArea runs before CreateContent so the content is created with a contentArea computed from
    // the loaded bar pictures, using the area stored by any earlier SetArea.
    SetArea(area);
    CreateContent(contentArea);
    if (content) {
        content->Initialize();
        // The content is sized after its own Initialize, because the base control's reload of its
        // background must then be fitted to the area.
        content->SetArea(contentArea);
    }
}

void UniversalScreen::StartSounds(bool speakTitle) {
    Sound::SoundPlayer& player = manager.GetSoundPlayer();
    // Speech is cut off only on screens with a title, so a titleless screen lets earlier speech
    // finish ahead of the entry note.
    if (titleLabel.IsValid()) {
        player.StopUiSpeech();
    }
    for (const Logic::ID& label : manager.TakeEntryNote()) {
        player.QueueUiLabel(label);
    }
    if (titleLabel.IsValid() && speakTitle) {
        player.QueueUiLabel(titleLabel);
    }
    if (!keepsMusic) {
        player.SetUiMusic(music);
    }
    if (content) {
        content->OnEnter();
    }
}

void UniversalScreen::OnLeave() {
    if (content) {
        content->OnLeave();
    }
}

void UniversalScreen::Render(Kiln::GfxContext& context) {
    // Content is drawn right after the background so the bars paint over any content reaching
    // under them.
    background.Render(context);
    if (content) {
        content->Render(context);
    }
    if (logo) {
        logo->Render(context);
    }
    if (title) {
        title->Render(context);
    }
    if (hotkeys) {
        hotkeys->Render(context);
    }
}

void UniversalScreen::Update(float seconds) {
    if (logo) {
        logo->Update(seconds);
    }
    if (title) {
        title->Update(seconds);
    }
    if (hotkeys) {
        hotkeys->Update(seconds);
    }
    if (content) {
        content->Update(seconds);
    }
}

void UniversalScreen::SetArea(const Kiln::Rect& newArea) {
    area = newArea;
    background.SetArea(area);
    int logoHeight = 0;
    if (logo) {
        // Heights are read back from each pane's Area after SetArea, so a pane that sizes itself
        // decides how much room it takes from the content.
        logo->SetArea({area.x, area.y, logo->Picture().Width(), logo->Picture().Height()});
        logoHeight = logo->Area().height;
    }
    int titleHeight = 0;
    if (title) {
        title->SetArea({area.x, area.y + logoHeight, area.width, area.height - logoHeight});
        titleHeight = title->Area().height;
    }
    int hotkeysHeight = 0;
    if (hotkeys) {
        hotkeysHeight = hotkeys->Picture().Height();
        hotkeys->SetArea({area.x, area.y + area.height - hotkeysHeight, area.width, hotkeysHeight});
    }
    // A window lower than the bars leaves the content no room rather than a negative height.
    const int contentHeight = std::max(0, area.height - logoHeight - titleHeight - hotkeysHeight);
    // Example: a 480-high window with a logo 40, a title 60 and hotkeys 50 high gives content
    // starting 100 below the top and 330 high.
    contentArea = {area.x, area.y + logoHeight + titleHeight, area.width, contentHeight};
    if (content) {
        content->SetArea(contentArea);
    }
}

void UniversalScreen::OnKeyDown(int key) {
    if (content) {
        content->OnKeyDown(key);
    }
}

void UniversalScreen::OnTouchDown(int x, int y) {
    // Bars are tested in this order. A touch on the title bar is dropped without being marked
    // consumed, and only a touch outside every bar reaches the content.
    if (logo && Contains(logo->Area(), x, y)) {
        manager.MarkTouchConsumed();
        // The logo acts as the H key, fed through OnKeyDown so the content handles it like a
        // keypress.
        OnKeyDown(Kiln::KEY_H);
    } else if (title && Contains(title->Area(), x, y)) {
        return;
    } else if (hotkeys && Contains(hotkeys->Area(), x, y)) {
        manager.MarkTouchConsumed();
        const Kiln::Rect& bar = hotkeys->Area();
        // Example: on a bar 320 wide at x 0, a touch at x 159 is the left soft key and one at 160
        // the right.
        OnKeyDown(x < bar.x + bar.width / 2 ? Kiln::KEY_LSOFT : Kiln::KEY_RSOFT);
    } else if (content) {
        content->OnTouchDown(x, y);
    }
}

void UniversalScreen::OnTouchUp(int x, int y) {
    if (content) {
        content->OnTouchUp(x, y);
    }
}

void UniversalScreen::PlayHelp() {
    Sound::SoundPlayer& player = manager.GetSoundPlayer();
    player.StopUiSpeech();
    if (helpLabel.IsValid()) {
        player.QueueUiLabel(helpLabel);
    }
}

bool UniversalScreen::HandleBackAndHelp(int key, AppStateId& targetState) {
    const Profile& bindings = manager.GetProfiles().Bindings();
    const AppStateId back = BackTarget();
    // Back is taken only on screens with a BackTarget; elsewhere the same key falls through to
    // HandleScreenKey and the help check.
    if (back != AppStateId::None && bindings.IsBackKey(key)) {
        manager.GetSoundPlayer().SetUiSfx(UiSounds::kDingBack);
        targetState = back;
        return true;
    }
    if (HandleScreenKey(key, targetState)) {
        return true;
    }
    if (bindings.IsHelpKey(key)) {
        PlayHelp();
        return true;
    }
    return false;
}

} // namespace Echowood::UI
