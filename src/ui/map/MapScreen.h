#pragma once

#include "ui/map/MapScreenBase.h"

#include <memory>

namespace Echowood::UI {

// The global map: every scene the player knows, the current one in the middle. Entered from the
// local map; Back returns to where the local map was opened from. Holds the interface's one map
// pane, which the local map and the play screen show too.
class MapScreen : public MapScreenBase {
public:
    explicit MapScreen(UIManager& owner);
    ~MapScreen() override;

    // The play manager shows the global map; the title, the unfold sound; gestures off.
    void OnEnter() override;

private:
    MapScreen(UIManager& owner, std::unique_ptr<PaneMap> mapPane);

    std::unique_ptr<PaneMap> ownedPane;
};

} // namespace Echowood::UI
