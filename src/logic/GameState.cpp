/*
 * Keeps the save point trailing the current record: each move goes to the current record first,
 * because UpdateSavePoint reads that new position through the graph.
 */
#include "logic/GameState.h"

#include "logic/Graph.h"

namespace Echowood::Logic {

void GameState::SetPosition(const ID& scene, const ID& plotNode, const ID& interactionNode) {
    current.SetPosition(scene, plotNode, interactionNode);
    UpdateSavePoint();
}

void GameState::SetInteractionNode(const ID& id) {
    current.SetInteractionNode(id);
    UpdateSavePoint();
}

void GameState::UpdateSavePoint() {
    const InteractionNode* node = current.FindInteractionNode(graph);
    if (node != nullptr && node->savable) {
        savePoint.SetPosition(current.Scene(), current.PlotNodeId(), current.InteractionNodeId());
    }
}

} // namespace Echowood::Logic
