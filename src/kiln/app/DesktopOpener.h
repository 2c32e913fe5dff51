#pragma once

#include "kiln/core/String.h"

namespace Kiln {

// Hands `target` (a web address or a path, UTF-8) to the desktop's opener, "xdg-open", as one
// argument of a new process: no shell ever reads it. Returns whether the opener could be
// started; what it then does is the desktop's business. The child is reaped in the background.
bool OpenWithDesktop(const NarrowString& target);

} // namespace Kiln
