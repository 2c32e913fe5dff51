#include "logic/GameState.h"
#include "logic/Graph.h"
#include "logic/PlayManager.h"

#include <algorithm>

// How the play manager takes up a story read again from its files while the player stays put.

namespace Echowood::Logic {

void PlayManager::StoryReloaded() {
    // Everything below pointed into the story read before.
    effects = nullptr;
    animating = false;
    views.map->ResetPath();
    views.map->SetLocations({});
    views.map->SetCurrentLocation(nullptr);
    history.clear();
    historyStale = false;

    InteractionNode* node = CurrentInteractionNode();
    if (node != nullptr && !node->dialogs.entries.empty()) {
        const auto& entries = node->dialogs.entries;
        const bool stillThere =
            std::any_of(entries.begin(), entries.end(),
                        [this](const WeightedDialog& entry) { return entry.dialog == nodeDialog; });
        nodeDialog = stillThere ? nodeDialog : entries.front().dialog;
        if (nodeDialog.IsValid()) {
            history.emplace_back(nodeDialog, &node->effects);
            views.log->Clear();
            AddToLog(nodeDialog);
        }
    }
    if (state == State::WaitingForChoice) {
        views.menu->Hide();
        ShowInteractions();
    }
}

} // namespace Echowood::Logic
