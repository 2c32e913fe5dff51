/*
 * Passes a map screen's drawing, layout, updates, keys and touches to the shared map pane,
 * enabling it with arrows on entry and disabling it on leave. KEY_SELECT steps through the pane's
 * places by distance and speaks each one whose description is found.
 */
#include "ui/map/MapScreenContent.h"

#include "kiln/input/KeyCodes.h"
#include "sound/SoundPlayer.h"
#include "ui/UIManager.h"
#include "ui/UiSounds.h"
#include "ui/map/PaneMap.h"

namespace Echowood::UI {

MapScreenContent::MapScreenContent(UIManager& owner, UniversalScreen& ownerScreen, PaneMap& pane)
    : UniversalUiControl(owner, ownerScreen), map(pane) {}

void MapScreenContent::Render(Kiln::GfxContext& context) {
    UniversalUiControl::Render(context);
    map.Render(context);
}

void MapScreenContent::SetArea(const Kiln::Rect& newArea) {
    UniversalUiControl::SetArea(newArea);
    map.SetArea(newArea);
}

void MapScreenContent::OnEnter() {
    map.SetArea(area);
    map.SetEnabled(true);
    map.SetArrowsShown(true);
    // Resetting the count makes each entry start the walk again from the nearest place.
    walked = 0;
}

void MapScreenContent::OnLeave() {
    map.SetEnabled(false);
}

void MapScreenContent::Update(float seconds) {
    map.Update(seconds);
}

void MapScreenContent::OnKeyDown(int key) {
    if (key == Kiln::KEY_SELECT) {
        SpeakNextPlace();
    } else {
        map.OnKeyDown(key);
    }
}

void MapScreenContent::OnKeyUp(int key) {
    map.OnKeyUp(key);
}

void MapScreenContent::OnTouchDown(int x, int y) {
    map.OnTouchDown(x, y);
}

void MapScreenContent::OnTouchMove(int x, int y) {
    map.OnTouchMove(x, y);
}

void MapScreenContent::OnTouchUp(int x, int y) {
    map.OnTouchUp(x, y);
}

void MapScreenContent::SpeakNextPlace() {
    Sound::SoundPlayer& player = manager.GetSoundPlayer();
    // The list is fetched anew on each press, so walked indexes whatever order it has now; if the
    // list changes, places may be skipped or repeated.
    const std::vector<PaneMap::Spoken> places = map.PlacesByDistance();
    // A place whose description is missing has nothing to say: the walk passes over it.
    while (walked < places.size()) {
        const PaneMap::Spoken& place = places[walked++];
        if (player.FindDialog(place.description)) {
            // Speech is stopped first, so the new description cuts off the previous one instead of
            // queueing behind it.
            player.StopUiSpeech();
            int durationMs = 0;
            player.QueueDialog(place.description, durationMs);
            return;
        }
    }
    // Once all places are spent, the walk restarts and a ding marks the end; with no speakable
    // places, every press only dings.
    walked = 0;
    player.SetUiSfx(UiSounds::kDingDown);
}

} // namespace Echowood::UI
