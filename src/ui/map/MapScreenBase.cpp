/*
 * Setup and key handling shared by both map screens. The constructor sets the title, help, bars
 * and logo and keeps the music playing. Unfold plays a sound and turns gestures off, and leaving
 * turns them back on. Keys taken by HandleBackAndHelp may switch the app state, and
 * HandleScreenKey turns the map key or left soft key into a switch to the other map. Other
 * key-downs go to the universal screen, while key-ups and touch moves go straight to the content.
 */
#include "ui/map/MapScreenBase.h"

#include "Dirs.h"
#include "kiln/input/KeyCodes.h"
#include "sound/SoundPlayer.h"
#include "ui/InterfaceIds.h"
#include "ui/Profiles.h"
#include "ui/UIManager.h"
#include "ui/map/MapScreenContent.h"

namespace Echowood::UI {

namespace {

const Logic::ID kUnfold = InterfaceSound(u"ui_sfx/map_unfold");

} // namespace

MapScreenBase::MapScreenBase(UIManager& owner, PaneMap& mapPane, const Logic::ID& spokenTitle,
                             const Logic::ID& help, AppStateId otherMapState)
    : UniversalScreen(owner), pane(mapPane), otherMap(otherMapState) {
    titleLabel = spokenTitle;
    helpLabel = help;
    keepsMusic = true;
    SetLogo(RES_ROOT + "res/images/backgrounds/logo_b.png");
    SetTitle(RES_ROOT + "res/images/backgrounds/title_b.png",
             owner.GetFonts().Colour(UiFonts::TITLE_B_COLOUR), Kiln::Text::Alignment::Centre);
    SetHotkeys(RES_ROOT + "res/images/backgrounds/softkeys_b.png", PaneHotkeys::Map, PaneHotkeys::None,
               PaneHotkeys::Back);
}

void MapScreenBase::CreateContent(const Kiln::Rect& /*area*/) {
    // The area is ignored; MapScreenContent lays the pane out in its own area when entered.
    content = std::make_unique<MapScreenContent>(manager, *this, pane);
}

void MapScreenBase::Unfold() {
    manager.GetSoundPlayer().SetUiSfx(kUnfold);
    manager.GetGestures().SetEnabled(false);
}

void MapScreenBase::OnLeave() {
    // The base leave runs first, then gestures come back on, undoing Unfold.
    UniversalScreen::OnLeave();
    manager.GetGestures().SetEnabled(true);
}

void MapScreenBase::OnKeyDown(int key) {
    AppStateId targetState = AppStateId::None;
    if (HandleBackAndHelp(key, targetState)) {
        // A handled key with no target changes no state and is not passed on.
        if (targetState != AppStateId::None) {
            manager.GetAppState().SetState(targetState);
        }
        return;
    }
    UniversalScreen::OnKeyDown(key);
}

void MapScreenBase::OnKeyUp(int key) {
    // Content exists only after CreateContent, so events that arrive before then are dropped.
    if (content) {
        content->OnKeyUp(key);
    }
}

void MapScreenBase::OnTouchMove(int x, int y) {
    if (content) {
        content->OnTouchMove(x, y);
    }
}

bool MapScreenBase::HandleScreenKey(int key, AppStateId& targetState) {
    if (manager.GetProfiles().Bindings().IsMapKey(key) || key == Kiln::KEY_LSOFT) {
        targetState = otherMap;
        return true;
    }
    return false;
}

} // namespace Echowood::UI
