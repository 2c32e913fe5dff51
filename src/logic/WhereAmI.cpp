/*
 * Collects the dialog identifiers that tell the player where they are and what they hold. The
 * position list takes, in order, the scene's place on the global map, the plot node's place on the
 * scene's map, and the node's title dialog. The held list takes each shown group's list
 * description followed by those of its held objects.
 */
#include "logic/WhereAmI.h"

#include "logic/CharacterEquipmentGroup.h"
#include "logic/CharacterEquipmentManager.h"
#include "logic/CharacterObject.h"
#include "logic/CharacterObjectGroup.h"
#include "logic/CharacterObjectManager.h"
#include "logic/GameState.h"
#include "logic/Graph.h"

namespace Echowood::Logic {

namespace {

// Unnamed descriptions are skipped, so the lists hold only identifiers that can be spoken.
void AddIfNamed(std::vector<ID>& dialogs, const ID& dialog) {
    if (dialog.IsValid()) {
        dialogs.push_back(dialog);
    }
}

} // namespace

WhereAmI DescribeWhereAmI(const GameState& state, const CharacterObjectManager& objects) {
    WhereAmI where;
    const SceneNode* scene = state.FindScene();
    // Without a current scene, both lists stay empty.
    if (!scene) {
        return where;
    }
    const Graph& graph = state.GetGraph();
    // The empty owner identifier selects the global map.
    if (const Location* onGlobalMap = graph.FindLocation({ID(), scene->location})) {
        AddIfNamed(where.position, onGlobalMap->description);
    }
    if (const PlotNode* node = state.FindPlotNode()) {
        if (const Location* place = scene->map.FindLocation(node->location)) {
            AddIfNamed(where.position, place->description);
        }
        AddIfNamed(where.position, node->titleDialog);
    }
    std::vector<CharacterEquipmentManager::GroupEntry> groups;
    state.Current().Equipment().Groups(groups);
    for (const auto& [groupId, heldGroup] : groups) {
        std::vector<ID> items;
        heldGroup->Items(items);
        const CharacterObjectGroup* group = objects.FindGroup(groupId);
        // Groups with nothing held, groups the object list lacks, and the hidden group add
        // nothing.
        if (items.empty() || !group || group->Name() == kHiddenGroupName) {
            continue;
        }
        AddIfNamed(where.held, group->ListDescription());
        for (const ID& item : items) {
            // Held items that the group does not have are skipped silently.
            if (const CharacterObject* object = group->FindObject(item)) {
                AddIfNamed(where.held, object->ListDescription());
            }
        }
    }
    return where;
}

} // namespace Echowood::Logic
