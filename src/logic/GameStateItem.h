#pragma once

#include "logic/CharacterEquipmentManager.h"
#include "logic/ID.h"
#include "logic/Map.h"

namespace Echowood::Logic {

class Graph;
class SceneNode;
class PlotNode;
class InteractionNode;

// One record of play: where the player stands, which map locations have been revealed, and
// what the player holds.
class GameStateItem {
public:
    virtual ~GameStateItem() = default;

    void SetPosition(const ID& scene, const ID& plotNode, const ID& interactionNode);
    void SetInteractionNode(const ID& id);
    const ID& Scene() const { return scene; }
    const ID& PlotNodeId() const { return plotNode; }
    const ID& InteractionNodeId() const { return interactionNode; }

    // Each lookup is null as soon as one step of the position is missing from `graph` (or
    // `graph` is null).
    const SceneNode* FindScene(const Graph* graph) const;
    const PlotNode* FindPlotNode(const Graph* graph) const;
    const InteractionNode* FindInteractionNode(const Graph* graph) const;

    // True when `ref` was not revealed before.
    bool RevealLocation(const LocationRef& ref);
    const LocationSet& Revealed() const { return revealed; }
    void ClearRevealed() { revealed.clear(); }

    CharacterEquipmentManager& Equipment() { return equipment; }
    const CharacterEquipmentManager& Equipment() const { return equipment; }

private:
    ID scene;
    ID plotNode;
    ID interactionNode;
    LocationSet revealed; // by owner, then location
    CharacterEquipmentManager equipment;
};

} // namespace Echowood::Logic
