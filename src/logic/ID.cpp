/*
 * Holds the one shared empty identifier and maps a sound reference of "0" to it.
 */
#include "logic/ID.h"

namespace Echowood::Logic {

const ID& ID::Empty() {
    static const ID empty;
    return empty;
}

const ID& ID::ZeroAsNone(const ID& id) {
    return id.text == u"0" ? Empty() : id;
}

} // namespace Echowood::Logic
