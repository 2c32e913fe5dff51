#pragma once

namespace Echowood::UI {

class PaneMap;
class UIManager;

// Adds the global map screen and the local map screen to `manager` at the screen numbers of
// their application states (13 and 14), with the interface's one map pane.
void AddMapScreens(UIManager& manager);

// The map pane that the play manager draws on (its map view) and the play screen shows during a
// journey; null before AddMapScreens.
PaneMap* FindPaneMap(const UIManager& manager);

} // namespace Echowood::UI
