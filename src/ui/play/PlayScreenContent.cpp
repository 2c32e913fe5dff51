/*
 * Lays out the play screen's content and routes its keys. Layout splits the area top to bottom
 * into the map (during a journey), the log and the interactions, with the interactions' share read
 * by ReadInteractionsPercent; SetLayout and SetArea both end in Layout. OnKeyDown passes each key
 * down a chain: pending where-am-I speech is cut, volume keys are handled on their own,
 * CutSpeechShort may use the key up, screen keys open their screen and pause the story, and most
 * other keys reach the interactions and the log. Update clears the where-am-I flag once the speech
 * queue drains.
 */
#include "ui/play/PlayScreenContent.h"

#include "Dirs.h"
#include "kiln/input/KeyCodes.h"
#include "kiln/xml/Xml.h"
#include "kiln/xml/XmlElement.h"
#include "logic/PlayManager.h"
#include "logic/XmlValue.h"
#include "sound/Sound.h"
#include "sound/SoundPlayer.h"
#include "ui/AppState.h"
#include "ui/InterfaceIds.h"
#include "ui/Profiles.h"
#include "ui/UIManager.h"
#include "ui/UiSounds.h"
#include "ui/map/MapScreens.h"
#include "ui/map/PaneMap.h"
#include "ui/play/PlayScreen.h"

#include <algorithm>

namespace Echowood::UI {

namespace {

constexpr int kDefaultInteractionsPercent = 40;
constexpr int kLogInset = 4; // the log stands this far below its share of the content's top
constexpr int kLogMargin = InteractionsMenu::kTextMargin; // and this far in from its sides

} // namespace

int PlayScreenContent::ReadInteractionsPercent() {
    Kiln::SmartPtr<Kiln::Xml> document = Logic::LoadXmlDocument(RES_ROOT + "res/xml/interactions_menu_h.xml");
    // A missing or unreadable file, or one without a root element, gives the default rather than
    // an error.
    if (!document || !document->Root()) {
        return kDefaultInteractionsPercent;
    }
    int percent = kDefaultInteractionsPercent;
    // A missing `h`, or a value outside 0 to 100, also gives the default: 150 in the file returns
    // 40.
    if (!Logic::GetXmlValue(Kiln::XmlElement(document->Root()), "h", percent) || percent < 0 ||
        percent > 100) {
        return kDefaultInteractionsPercent;
    }
    return percent;
}

// The four font infos are the log's normal, bold, italic and bold-italic faces; the log pages
// horizontally and turns to new text as it arrives.
PlayScreenContent::PlayScreenContent(UIManager& owner, PlayScreen& screenOfContent, int percent)
    : UniversalUiControl(owner, screenOfContent), playScreen(screenOfContent),
      playManager(owner.GetPlayManager()), interactionsPercent(percent),
      logText(owner.GetTextFormat(), owner.GetTextFormatFile(),
              {&owner.GetFonts().Info(UiFonts::LOG_NORMAL), &owner.GetFonts().Info(UiFonts::LOG_BOLD),
               &owner.GetFonts().Info(UiFonts::LOG_ITALIC), &owner.GetFonts().Info(UiFonts::LOG_BOLD_ITALIC)},
              owner.GetFonts().Colour(UiFonts::LOG_COLOUR)),
      log(PaneLog::Paging::Horizontal, true, owner.GetTextFormatFile().leftIndent,
          owner.GetTextFormatFile().bottomMargin),
      interactions(owner) {
    // logText is declared before log, so it is built first and destroyed last, outliving the pane
    // that keeps a pointer to it as SetTypesetter requires.
    log.SetTypesetter(&logText);
}

void PlayScreenContent::SetArea(const Kiln::Rect& newArea) {
    UniversalUiControl::SetArea(newArea);
    Layout();
}

void PlayScreenContent::SetLayout(bool useContent, bool logShown, bool interactionsShown, bool mapShown) {
    // When no flag changes, Layout is skipped, so repeating the same layout request does nothing.
    if (useContent == useContentArea && logShown == showLog && interactionsShown == showInteractions &&
        mapShown == showMap) {
        return;
    }
    useContentArea = useContent;
    showLog = logShown;
    showInteractions = interactionsShown;
    showMap = mapShown;
    Layout();
}

void PlayScreenContent::Layout() {
    // Without the content area the space runs from the screen's top down to the content's bottom:
    // a content area at y 40 and 400 high gives a rect at y 0 and 440 high.
    Kiln::Rect rest = useContentArea ? area : Kiln::Rect{0, 0, area.width, area.y + area.height};
    mapArea = {};
    if (showMap) {
        // With a log or interactions below it, the map takes two thirds, divided first and so
        // rounded down: a rest of 301 gives 100 * 2 = 200.
        const int mapHeight = (showLog || showInteractions) ? rest.height / 3 * 2 : rest.height;
        mapArea = {rest.x, rest.y, rest.width, mapHeight};
        // The journey is watched, not steered: no arrows, no keys or drags.
        if (PaneMap* map = FindPaneMap(manager)) {
            map->SetEnabled(false);
            map->SetArrowsShown(false);
            map->SetArea(mapArea);
        }
        rest.y += mapHeight;
        rest.height -= mapHeight;
    }
    // The log gets what the interactions leave: with 40 percent and 200 pixels left, (100 - 40) *
    // 200 / 100 = 120.
    const int logHeight = showInteractions ? (100 - interactionsPercent) * rest.height / 100 : rest.height;
    // The log is given an area even while hidden: 4 pixels in at the top and bottom, kLogMargin at
    // the sides, clamped at zero so a tiny area gives an empty rect rather than a negative one.
    log.SetArea({rest.x + kLogMargin, rest.y + kLogInset, std::max(0, rest.width - 2 * kLogMargin),
                 std::max(0, logHeight - 2 * kLogInset)});
    if (showLog) {
        rest.y += logHeight;
        rest.height = area.height - logHeight;
    }
    interactions.SetArea(rest);
}

bool PlayScreenContent::CutSpeechShort(int key) {
    // Left and right, and every key while a choice is waiting, are never used up here.
    if (key == Kiln::KEY_LEFT || key == Kiln::KEY_RIGHT || playManager.IsWaitingForChoice()) {
        return false;
    }
    const Profile& bindings = manager.GetProfiles().Bindings();
    // The menu key also interrupts the dialog in the play manager before the speech queue is
    // emptied.
    if (bindings.IsGameMenuKey(key)) {
        playManager.InterruptDialog();
    }
    // Emptying the speech queue ends the dialog being spoken; the play manager hears of the end
    // and moves the story on as if it had been heard out.
    if (!manager.GetSoundPlayer().StopUiSpeech()) {
        // When StopUiSpeech returns false, the key is not used up and goes on to its normal
        // handling.
        return false;
    }
    // A key that cut speech is used up unless it is a command key, which goes on to open its
    // screen or repeat; up and down are used up even when bound as commands.
    const bool commandKey = bindings.IsGameMenuKey(key) || bindings.IsMapKey(key) ||
                            bindings.IsEquipmentKey(key) || bindings.IsRepeatKey(key);
    return !commandKey || key == Kiln::KEY_UP || key == Kiln::KEY_DOWN;
}

void PlayScreenContent::OnKeyDown(int key) {
    const Profile& bindings = manager.GetProfiles().Bindings();
    // The next key cuts the where-am-I words short, and then does what it does.
    if (sayingWhere) {
        sayingWhere = false;
        manager.GetSoundPlayer().StopUiSpeech();
    }
    // Volume keys are handled before the speech filter, so changing the level does not cut what is
    // being said.
    if (key == Kiln::KEY_VOLUME_UP || key == Kiln::KEY_VOLUME_DOWN) {
        ChangeMasterVolume(key == Kiln::KEY_VOLUME_UP);
        return;
    }
    if (CutSpeechShort(key)) {
        return;
    }
    AppStateId target = AppStateId::None;
    if (bindings.IsMapKey(key)) {
        target = AppStateId::LocalMap;
    } else if (bindings.IsEquipmentKey(key)) {
        target = AppStateId::Equipment;
    } else if (bindings.IsGameMenuKey(key)) {
        manager.GetSoundPlayer().SetUiSfx(UiSounds::kDingEnter);
        target = AppStateId::GameMenu;
    } else if (bindings.IsRepeatKey(key)) {
        playManager.Repeat();
    } else if (bindings.IsHelpKey(key)) {
        playScreen.PlayHelp();
    } else if (bindings.IsWhereKey(key)) {
        SayWhereAmI();
        return;
    }
    // Repeat and help leave the target at None, so these keys are also passed on to the
    // interactions below.
    if (target != AppStateId::None) {
        // A screen that is not there (yet) is refused rather than leaving the story paused
        // behind a screen that never comes.
        if (manager.HasScreen(AppState::ScreenOf(target)) && manager.GetAppState().SetState(target)) {
            // The pause is set only after SetState succeeds, so a refused switch leaves the story
            // running; PlayScreen::OnEnter clears the pause.
            playScreen.Pause();
        } else {
            manager.GetSoundPlayer().SetUiSfx(UiSounds::kDingUp);
        }
        return;
    }
    // The log gets keys only while the interactions are shown too, and after them.
    if (showInteractions) {
        interactions.OnKeyDown(key);
        if (showLog) {
            log.OnKeyDown(key);
        }
    }
}

void PlayScreenContent::SayWhereAmI() {
    const Logic::WhereAmI where = playScreen.DescribeWhereAmI();
    Sound::SoundPlayer& player = manager.GetSoundPlayer();
    // Earlier speech is stopped first, so the answer starts at once instead of waiting behind the
    // queue.
    player.StopUiSpeech();
    int durationMs = 0;
    for (const Logic::ID& dialog : where.position) {
        player.QueueDialog(dialog, durationMs);
    }
    if (where.held.empty()) {
        player.QueueUiLabel(InterfaceLabel(u"Play_screen/where_nothing_held"));
    } else {
        player.QueueUiLabel(InterfaceLabel(u"Play_screen/where_holding"));
        for (const Logic::ID& dialog : where.held) {
            player.QueueDialog(dialog, durationMs);
        }
    }
    // Set after queuing; the next key, or Update once the queue is empty, clears it.
    sayingWhere = true;
}

void PlayScreenContent::ChangeMasterVolume(bool up) {
    Profiles& profiles = manager.GetProfiles();
    Sound::SoundPlayer& player = manager.GetSoundPlayer();
    const Profiles::Volume master = Profiles::Listening::Master;
    // A false return means the level did not move; only a ding is played, and nothing is applied
    // or saved.
    if (!(up ? profiles.IncreaseVolume(master) : profiles.DecreaseVolume(master))) {
        player.SetUiSfx(up ? UiSounds::kDingUp : UiSounds::kDingDown);
        return;
    }
    profiles.ApplyVolumes();
    if (!profiles.SaveAll()) {
        // A failed save is announced, but the new level stays applied.
        manager.SayNotice(UiSounds::kProfilesNotSaved);
    }
    // The number said for an earlier step, when it is all that is said, gives way to the new one.
    const Sound::Sound* front = player.FrontSpeech();
    // A level number still queued alone from an earlier press is stopped, so quick presses say
    // only the latest level; a longer queue holds other speech and is left alone.
    if (front && player.SpeechQueueLength() == 1) {
        for (int level = 0; level <= Sound::kMaxChannelLevel; ++level) {
            if (front->id == UiSounds::LevelLabel(level)) {
                player.StopUiSpeech();
                break;
            }
        }
    }
    // The number is queued only into an empty queue, so it never interrupts a story line being
    // spoken.
    if (player.IsSpeechQueueEmpty()) {
        player.QueueUiLabel(UiSounds::LevelLabel(profiles.GetVolume(master)));
    }
}

void PlayScreenContent::OnTouchDown(int x, int y) {
    if (showInteractions) {
        interactions.OnTouchDown(x, y);
    }
}

void PlayScreenContent::Update(float seconds) {
    // Once everything has been said, the flag is cleared, so the next key does not stop speech
    // queued later by something else.
    if (sayingWhere && manager.GetSoundPlayer().IsSpeechQueueEmpty()) {
        sayingWhere = false;
    }
    interactions.Update(seconds);
    log.Update(seconds);
}

void PlayScreenContent::Render(Kiln::GfxContext& context) {
    // Drawn in order map, log, interactions, so a later pane paints over an earlier one where they
    // overlap.
    UniversalUiControl::Render(context);
    if (showMap) {
        if (PaneMap* map = FindPaneMap(manager)) {
            map->Render(context);
        }
    }
    if (showLog) {
        log.Render(context);
    }
    if (showInteractions) {
        interactions.Render(context);
    }
}

} // namespace Echowood::UI
