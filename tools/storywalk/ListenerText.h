#pragma once

#include <string>

// A story text as a listener meets it: the log's markup ([b], [/b], [i], [/i], [c=NAME], [/c],
// [pre]) removed, each paragraph ([p]) and line break ([br]) starting a new line, runs of spaces
// and line ends in the source made one space, and no space at the start or end of a line. A
// bracket that is not one of those tags stays as written, as the log shows it.
std::string ListenerText(const std::string& text);
