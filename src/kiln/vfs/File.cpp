/*
 * Appends bytes one at a time to `line` until a newline, which is dropped.
 */
#include "kiln/vfs/File.h"

namespace Kiln {

bool IOStream::ReadLine(NarrowString& line) {
    char byte = 0;
    while (Read(&byte, 1) == 1) {
        if (byte == '\n') {
            break;
        }
        line.push_back(byte);
    }
    return true;
}

} // namespace Kiln
