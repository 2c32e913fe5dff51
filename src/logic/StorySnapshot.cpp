/*
 * Captures the player's position, held objects, revealed places and every object's active flag
 * from a running story, then checks and restores them against the story read again. TakeSnapshot
 * fills a GameSave from the current record and keeps the flags in a separate list. CheckSnapshot
 * tests scene, plot node and interaction node in that order. RestoreSnapshot sets the position
 * without checking, so it follows a check that gave none.
 */
#include "logic/StorySnapshot.h"

#include "Log.h"
#include "logic/CharacterEquipmentManager.h"
#include "logic/CharacterObject.h"
#include "logic/CharacterObjectGroup.h"
#include "logic/CharacterObjectManager.h"
#include "logic/GameState.h"
#include "logic/Graph.h"

namespace Echowood::Logic {

StorySnapshot TakeSnapshot(GameState& state, const CharacterObjectManager& objects) {
    StorySnapshot snapshot;
    // The position is the current record's present one, not its save point.
    const GameStateItem& current = state.Current();
    snapshot.save.scene = current.Scene();
    snapshot.save.plotNode = current.PlotNodeId();
    snapshot.save.interactionNode = current.InteractionNodeId();

    std::vector<CharacterEquipmentManager::GroupEntry> held;
    state.Equipment().Groups(held);
    for (const auto& [groupId, group] : held) {
        std::vector<ID> items;
        group->Items(items);
        for (const ID& item : items) {
            // Active is left empty here because every object's flag, held or not, goes into flags
            // below, and RestoreSnapshot reads only those.
            snapshot.save.items.push_back({groupId, item, std::nullopt});
        }
    }
    // Copies the revealed set in its own iteration order.
    snapshot.save.locations.assign(state.Revealed().begin(), state.Revealed().end());

    std::vector<CharacterObjectGroup*> groups;
    objects.Groups(groups);
    for (const CharacterObjectGroup* group : groups) {
        std::vector<CharacterObject*> list;
        group->Objects(list);
        for (const CharacterObject* object : list) {
            snapshot.flags.push_back({group->Id(), object->Id(), object->IsActive()});
        }
    }
    return snapshot;
}

std::optional<Kiln::NarrowString> CheckSnapshot(const StorySnapshot& snapshot, const Graph& graph) {
    const GameSave& save = snapshot.save;
    // Each lookup needs the level above it, so only the first missing level is reported.
    const SceneNode* scene = graph.FindScene(save.scene);
    if (scene == nullptr) {
        return "the story no longer has scene \"" + save.scene.ToUtf8() + "\", where the player is";
    }
    const PlotNode* plotNode = scene->FindPlotNode(save.plotNode);
    if (plotNode == nullptr) {
        return "the story no longer has plot node \"" + save.plotNode.ToUtf8() + "\" in scene \"" +
               save.scene.ToUtf8() + "\", where the player is";
    }
    if (plotNode->FindInteractionNode(save.interactionNode) == nullptr) {
        return "the story no longer has interaction node \"" + save.interactionNode.ToUtf8() +
               "\" in plot node \"" + save.plotNode.ToUtf8() + "\", where the player is";
    }
    return std::nullopt;
}

void RestoreSnapshot(const StorySnapshot& snapshot, GameState& state, CharacterObjectManager& objects) {
    const GameSave& save = snapshot.save;
    state.SetPosition(save.scene, save.plotNode, save.interactionNode);
    CharacterEquipmentManager& equipment = state.Equipment();
    // Emptied first so the snapshot's objects replace the record's rather than add to them, unlike
    // SavedGames::Apply.
    equipment.Reset();
    for (const GameSave::Item& item : save.items) {
        // A vanished object is skipped with a warning, and the rest of the restore goes on.
        if (objects.FindObject(item.object, item.group) == nullptr) {
            Log(LogLevel::Warning, "RELOAD The story no longer has object \"" + item.object.ToUtf8() +
                                       "\" in group \"" + item.group.ToUtf8() +
                                       "\"; the player no longer holds it");
            continue;
        }
        equipment.AddItem(item.group, item.object);
    }
    for (const StorySnapshot::ObjectFlag& flag : snapshot.flags) {
        // Flags of objects the story no longer has are dropped without a log line. Objects new to
        // the story keep the flag they were read with.
        if (CharacterObject* object = objects.FindObject(flag.object, flag.group)) {
            object->SetActive(flag.active);
        }
    }
    // Cleared so the snapshot's places replace the revealed set instead of joining it.
    state.ClearRevealed();
    for (const LocationRef& ref : save.locations) {
        // The lookup uses the owner and location pair. An empty owner is the global map, as used
        // elsewhere in this code.
        if (state.GetGraph().FindLocation(ref) == nullptr) {
            Log(LogLevel::Warning, "RELOAD The story no longer has place \"" + ref.location.ToUtf8() +
                                       "\" on the map of \"" + ref.owner.ToUtf8() + "\"; it is hidden again");
            continue;
        }
        state.RevealLocation(ref);
    }
}

} // namespace Echowood::Logic
