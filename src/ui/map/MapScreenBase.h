#pragma once

#include "logic/ID.h"
#include "ui/AppState.h"
#include "ui/UniversalScreen.h"

namespace Echowood::UI {

class PaneMap;

// What the global and the local map screen share: the in-game bars (the map hotkey on the left,
// Back on the right), the story's music going on, the shared map pane as content, and the keys.
// Back returns to `backState`; the map key (or the left soft key, which shows it) switches to the
// other map; KEY_SELECT and the arrows go to the map. While a map screen is current, touches move
// the map instead of being read as gestures.
class MapScreenBase : public UniversalScreen {
public:
    void CreateContent(const Kiln::Rect& area) override;
    // The content leaves and gestures are read again.
    void OnLeave() override;
    void OnKeyDown(int key) override;
    void OnKeyUp(int key) override;
    void OnTouchMove(int x, int y) override;
    AppStateId BackTarget() const override { return backState; }
    bool HandleScreenKey(int key, AppStateId& targetState) override;

    void SetBackState(AppStateId state) { backState = state; }
    PaneMap& Map() const { return pane; }

protected:
    // `otherMapState` is the state the map key leads to.
    MapScreenBase(UIManager& owner, PaneMap& mapPane, const Logic::ID& spokenTitle, const Logic::ID& help,
                  AppStateId otherMapState);
    // The unfold sound, and gestures off.
    void Unfold();

private:
    PaneMap& pane;
    AppStateId otherMap;
    AppStateId backState = AppStateId::Play; // where Back leads
};

} // namespace Echowood::UI
