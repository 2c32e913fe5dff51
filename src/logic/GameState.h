#pragma once

#include "logic/GameStateItem.h"

namespace Echowood::Logic {

// The player's progress: the current record, which the play manager moves through the graph,
// and a save point holding the position of the last savable interaction node reached. Only the
// save point's position is ever used; its revealed set and equipment stay empty. Unless an
// operation says otherwise it works on the current record.
class GameState {
public:
    // `storyGraph` outlives the state; it need not be loaded yet.
    explicit GameState(const Graph& storyGraph) : graph(&storyGraph) {}

    const Graph& GetGraph() const { return *graph; }

    // Both move the current position and then let the save point follow.
    void SetPosition(const ID& scene, const ID& plotNode, const ID& interactionNode);
    void SetInteractionNode(const ID& id);
    // Copies the current position into the save point when the current interaction node exists
    // and is savable; otherwise the save point keeps its position.
    void UpdateSavePoint();

    const SceneNode* FindScene() const { return current.FindScene(graph); }
    const PlotNode* FindPlotNode() const { return current.FindPlotNode(graph); }
    const InteractionNode* FindInteractionNode() const { return current.FindInteractionNode(graph); }
    bool RevealLocation(const LocationRef& ref) { return current.RevealLocation(ref); }
    const LocationSet& Revealed() const { return current.Revealed(); }
    void ClearRevealed() { current.ClearRevealed(); }
    CharacterEquipmentManager& Equipment() { return current.Equipment(); }

    GameStateItem& Current() { return current; }
    const GameStateItem& Current() const { return current; }
    const GameStateItem& SavePoint() const { return savePoint; }

private:
    const Graph* graph; // the story, not owned
    GameStateItem current;
    GameStateItem savePoint;
};

} // namespace Echowood::Logic
