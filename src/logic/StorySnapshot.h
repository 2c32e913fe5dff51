#pragma once

#include "kiln/core/String.h"
#include "logic/ID.h"
#include "logic/SavedGames.h"

#include <optional>
#include <vector>

namespace Echowood::Logic {

class CharacterObjectManager;
class GameState;
class Graph;

// Where the player stands and what they have gathered, taken from a running story so that the
// same game goes on in the story read again from its files: what a save holds (the position,
// the held objects with their active flags, the revealed places), but of the current position
// rather than the save point, and with the active flag of every object, held or not.
struct StorySnapshot {
    struct ObjectFlag {
        ID group;
        ID object;
        bool active = false;
    };

    GameSave save;
    std::vector<ObjectFlag> flags; // every object of the story, in group and object order
};

// The snapshot of the current record of `state` with the flags of `objects`.
StorySnapshot TakeSnapshot(GameState& state, const CharacterObjectManager& objects);

// Why `graph` (the story read again) cannot take the snapshot: the player's scene,
// plot node or interaction node is no longer in it. None when it can.
std::optional<Kiln::NarrowString> CheckSnapshot(const StorySnapshot& snapshot, const Graph& graph);

// Puts the snapshot into `state` and `objects`, which now hold the story read again: the
// position, the held objects and the revealed places replace the current record's, and every
// object keeps its active flag. Objects and places the story no longer has are dropped, each
// with a log line. Call CheckSnapshot first: a position the story lacks is set as it is.
void RestoreSnapshot(const StorySnapshot& snapshot, GameState& state, CharacterObjectManager& objects);

} // namespace Echowood::Logic
