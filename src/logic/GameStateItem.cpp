/*
 * Stores one record's position and revealed locations. The Find methods resolve the position in
 * the given graph one step at a time, scene, then plot node, then interaction node, each step
 * starting from the previous result.
 */
#include "logic/GameStateItem.h"

#include "logic/Graph.h"

namespace Echowood::Logic {

void GameStateItem::SetPosition(const ID& newScene, const ID& newPlotNode, const ID& newInteractionNode) {
    scene = newScene;
    plotNode = newPlotNode;
    interactionNode = newInteractionNode;
}

void GameStateItem::SetInteractionNode(const ID& id) {
    interactionNode = id;
}

const SceneNode* GameStateItem::FindScene(const Graph* graph) const {
    return graph != nullptr ? graph->FindScene(scene) : nullptr;
}

const PlotNode* GameStateItem::FindPlotNode(const Graph* graph) const {
    const SceneNode* sceneNode = FindScene(graph);
    return sceneNode != nullptr ? sceneNode->FindPlotNode(plotNode) : nullptr;
}

const InteractionNode* GameStateItem::FindInteractionNode(const Graph* graph) const {
    const PlotNode* node = FindPlotNode(graph);
    return node != nullptr ? node->FindInteractionNode(interactionNode) : nullptr;
}

bool GameStateItem::RevealLocation(const LocationRef& ref) {
    // The second value of insert tells whether ref was newly added, so a repeated reveal returns
    // false and leaves the set as it was.
    return revealed.insert(ref).second;
}

} // namespace Echowood::Logic
