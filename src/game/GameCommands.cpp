/*
 * Registers the game's developer console commands and builds what they print. `where` prints the
 * lines DescribeWhere assembles from the story's game state: scene, plot node, interaction step,
 * map place, then the objects HeldObjects gathers by walking the equipment groups and naming each
 * entry through the character-object catalogue, falling back to raw identifiers where the
 * catalogue has none. `reload` only forwards the request to the callback the caller supplies.
 */
#include "game/GameCommands.h"

#include "logic/CharacterObject.h"
#include "logic/CharacterObjectGroup.h"

#include <utility>

namespace Echowood {

namespace {

// "name (id)", or the identifier alone when there is no name.
Kiln::NarrowString Named(const Kiln::NarrowString& name, const Logic::ID& id) {
    // An empty name yields the identifier alone; name "Lamp" with id lamp_1 gives "Lamp (lamp_1)".
    return name.empty() ? id.ToUtf8() : name + " (" + id.ToUtf8() + ")";
}

// "group: object, object; group: object" over every group the player holds something of.
Kiln::NarrowString HeldObjects(StorySet& story) {
    std::vector<Logic::CharacterEquipmentManager::GroupEntry> groups;
    story.gameState.Equipment().Groups(groups);
    Kiln::NarrowString held;
    for (const auto& [groupId, group] : groups) {
        std::vector<Logic::ID> items;
        group->Items(items);
        // A group with no items is skipped before anything is appended, so it leaves no empty
        // "group:" entry.
        if (items.empty()) {
            continue;
        }
        const Logic::CharacterObjectGroup* objects = story.characterObjects.FindGroup(groupId);
        // The "; " separator precedes every group after the first; a group unknown to the
        // catalogue is shown by its identifier.
        held += (held.empty() ? "" : "; ") +
                (objects ? Kiln::WideToUtf8(objects->Name()) : groupId.ToUtf8()) + ":";
        for (size_t k = 0; k < items.size(); ++k) {
            const Logic::CharacterObject* object = story.characterObjects.FindObject(items[k], groupId);
            // The first item follows the colon after a space and later ones after a comma, giving
            // e.g. "Tools: rope, lamp".
            held += (k == 0 ? " " : ", ") + (object ? Kiln::WideToUtf8(object->Name()) : items[k].ToUtf8());
        }
    }
    // "nothing" appears only when no group contributed a single item.
    return held.empty() ? "nothing" : held;
}

} // namespace

std::vector<Kiln::NarrowString> DescribeWhere(StorySet& story) {
    const Logic::GameState& state = story.gameState;
    // The scene is looked up only while the play manager reports a game in progress, so game state
    // outside a game is never described.
    const Logic::SceneNode* scene = story.playManager.IsGameInProgress() ? state.FindScene() : nullptr;
    if (scene == nullptr) {
        return {"No game in progress"};
    }
    const Logic::PlotNode* node = state.FindPlotNode();
    const Logic::InteractionNode* step = state.FindInteractionNode();
    // The place depends on the plot node, since it is found through the node's location on the
    // scene's map.
    const Logic::Location* place = node ? scene->map.FindLocation(node->location) : nullptr;
    return {
        "Scene: " + Named(scene->name, scene->id),
        "Node: " + (node ? node->id.ToUtf8() : Kiln::NarrowString("none")),
        "Step: " + (step ? step->id.ToUtf8() : Kiln::NarrowString("none")),
        "Place: " + (place ? Named(place->name, place->id) : Kiln::NarrowString("none on the scene's map")),
        "Held: " + HeldObjects(story),
    };
}

void RegisterGameCommands(Kiln::DebugOverlay& overlay, StorySet& story, std::function<void()> reload) {
    using Arguments = Kiln::ConsoleCommand::Arguments;
    // The lambdas capture the overlay and the story by reference, so both must outlive the
    // registered commands.
    overlay.RegisterCommand({"where", "", "", "prints the scene, node, step, place and held objects",
                             Arguments::None, [&overlay, &story](const Kiln::NarrowString&) {
                                 for (const Kiln::NarrowString& line : DescribeWhere(story)) {
                                     overlay.AddLine(line);
                                 }
                             }});
    overlay.RegisterCommand({"reload", "", "",
                             "reads the story's files again as the console closes, the player staying where "
                             "they are (from a menu, on the return to play)",
                             Arguments::None,
                             [&overlay, reload = std::move(reload)](const Kiln::NarrowString&) {
                                 overlay.AddLine("The story's files are read again as the console closes");
                                 // Only the request is passed on; when the files are actually read
                                 // is up to the callback's owner.
                                 reload();
                             }});
}

} // namespace Echowood
