#pragma once

#include "kiln/core/String.h"

namespace Echowood::Logic {

// The virtual path of a script or picture named in a story file: every backslash becomes a
// slash and the story's resource folder "plot/res/" goes in front, so "scripts\open.lua" is
// "plot/res/scripts/open.lua". An empty name stays empty.
Kiln::NarrowString PlotResourcePath(const Kiln::NarrowString& name);

} // namespace Echowood::Logic
