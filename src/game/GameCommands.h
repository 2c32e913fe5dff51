#pragma once

#include "kiln/debug/DebugOverlay.h"
#include "story/StorySet.h"

#include <functional>
#include <vector>

namespace Echowood {

// The game's own developer console commands, registered with the console's rows. Adding one is
// a row here. `reload` asks for the story's files to be read again (the game decides when).
void RegisterGameCommands(Kiln::DebugOverlay& overlay, StorySet& story, std::function<void()> reload);

// What `where` prints: the scene, the plot node, the step, the place on the scene's map and the
// objects the player holds, one line each; one line when no game is in progress.
std::vector<Kiln::NarrowString> DescribeWhere(StorySet& story);

} // namespace Echowood
