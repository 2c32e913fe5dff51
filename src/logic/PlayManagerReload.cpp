#include "logic/GameState.h"
#include "logic/Graph.h"
#include "logic/PlayManager.h"

#include <algorithm>

// How the play manager takes up a story read again from its files while the player stays put.

namespace Echowood::Logic {

namespace {

// The dialog of `dialogs` to say again for `heard`: the same when the list still has it, else
// the list's first; empty for an empty list.
ID StillSaid(const WeightedDialogList& dialogs, const ID& heard) {
    const auto& entries = dialogs.entries;
    if (entries.empty()) {
        return ID();
    }
    const bool kept = std::any_of(entries.begin(), entries.end(),
                                  [&heard](const WeightedDialog& entry) { return entry.dialog == heard; });
    return kept ? heard : entries.front().dialog;
}

} // namespace

void PlayManager::BeforeStoryReload() {
    historyToReload.clear();
    for (const HistoryEntry& entry : history) {
        // The history may begin with the choice that led into this plot node from another.
        for (const auto& [sceneId, scene] : graph.scenes) {
            for (const auto& [plotId, plotNode] : scene.plotNodes) {
                for (const auto& [nodeId, node] : plotNode.interactionNodes) {
                    if (&node.effects == entry.second) {
                        historyToReload.push_back({sceneId, plotId, nodeId, false, entry.first});
                    }
                }
                for (const auto& [interactionId, interaction] : plotNode.interactions) {
                    if (&interaction.effects == entry.second) {
                        historyToReload.push_back({sceneId, plotId, interactionId, true, entry.first});
                    }
                }
            }
        }
    }
    history.clear();
}

void PlayManager::StoryReloaded() {
    // Everything below pointed into the story read before.
    effects = nullptr;
    animating = false;
    views.map->ResetPath();
    views.map->SetLocations({});
    views.map->SetCurrentLocation(nullptr);
    history.clear();
    for (const HistoryStep& heard : historyToReload) {
        SceneNode* scene = graph.FindScene(heard.scene);
        PlotNode* plotNode = scene ? scene->FindPlotNode(heard.plotNode) : nullptr;
        if (plotNode == nullptr) {
            continue;
        }
        if (heard.interaction) {
            if (Interaction* interaction = plotNode->FindInteraction(heard.step)) {
                history.emplace_back(StillSaid(interaction->dialogs, heard.dialog), &interaction->effects);
            }
        } else if (InteractionNode* node = plotNode->FindInteractionNode(heard.step)) {
            history.emplace_back(StillSaid(node->dialogs, heard.dialog), &node->effects);
        }
    }
    historyToReload.clear();
    history.erase(std::remove_if(history.begin(), history.end(),
                                 [](const HistoryEntry& entry) { return !entry.first.IsValid(); }),
                  history.end());

    // The step's own dialog, for a resume, and the log's text, from the new files.
    if (InteractionNode* node = CurrentInteractionNode()) {
        nodeDialog = StillSaid(node->dialogs, nodeDialog);
        effects = &node->effects;
    }
    views.log->Clear();
    for (const HistoryEntry& entry : history) {
        AddToLog(entry.first);
    }
    if (state == State::WaitingForChoice) {
        views.menu->Hide();
        ShowInteractions();
    }
}

} // namespace Echowood::Logic
