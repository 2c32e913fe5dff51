/*
 * Turns a resource name from a story file into a virtual path under the story's resource root.
 */
#include "logic/PlotPath.h"

#include "Dirs.h"

#include <algorithm>

namespace Echowood::Logic {

Kiln::NarrowString PlotResourcePath(const Kiln::NarrowString& name) {
    if (name.empty()) {
        return name;
    }
    Kiln::NarrowString path = name;
    std::replace(path.begin(), path.end(), '\\', '/');
    return PLOT_ROOT + Dirs::GetPath(path, 5);
}

} // namespace Echowood::Logic
