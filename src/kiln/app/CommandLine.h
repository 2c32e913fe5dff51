#pragma once

#include "kiln/core/String.h"
#include "kiln/graphics/Display.h"

#include <vector>

namespace Kiln {

struct CommandLine {
    WindowLayout window;
    std::vector<NarrowString> warnings; // one line per value that was ignored
};

// Reads the window options from the words after the program name:
//   -x2                      the window is twice the logical size
//   --width N, -w N          the logical window width (default 768)
//   --height N, -h N         the logical window height (default 1024)
// Comparisons are exact. Other words are skipped, as is a size option with no word after it.
// A size must be a whole number from 1 to kMaxWindowSide; other values are ignored with a
// warning and the default stays.
CommandLine ParseCommandLine(int argc, const char* const* argv);

inline constexpr int kMaxWindowSide = 8192;

} // namespace Kiln
