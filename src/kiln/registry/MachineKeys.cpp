/*
 * Converts a display orientation code into the degrees that /machine/orientation reports.
 */
#include "kiln/registry/MachineKeys.h"

namespace Kiln {

int MachineKeyOrientation::DegreesOf(int orientationCode) {
    switch (orientationCode) {
    case 2:
        return 90;
    case 4:
        return 180;
    case 8:
        return 270;
    default:
        return 0;
    }
}

} // namespace Kiln
