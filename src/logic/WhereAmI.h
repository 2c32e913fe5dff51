#pragma once

#include "logic/ID.h"

#include <vector>

namespace Echowood::Logic {

class CharacterObjectManager;
class GameState;

// What the player hears on asking where they are, as the story's own dialogs, in the order they
// are said.
struct WhereAmI {
    // The scene (its place on the global map), the place on the scene's map and the title of the
    // plot node; what the story leaves unnamed is left out.
    std::vector<ID> position;
    // For each group the player holds something of (in ID order, without the hidden group), the
    // group's name and then the name of each object held in it.
    std::vector<ID> held;
};

// The group that the equipment screens and WhereAmI leave out: it holds the story's own marks.
inline constexpr char16_t kHiddenGroupName[] = u"hidden";

// Both lists for the current position of `state`; empty when it stands in no scene.
WhereAmI DescribeWhereAmI(const GameState& state, const CharacterObjectManager& objects);

} // namespace Echowood::Logic
