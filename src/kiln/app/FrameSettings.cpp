/*
 * One process-wide settings record, built on first call and shared by reference.
 */
#include "kiln/app/FrameSettings.h"

namespace Kiln {

FrameSettings& GetFrameSettings() {
    static FrameSettings settings;
    return settings;
}

} // namespace Kiln
