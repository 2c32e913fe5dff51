/*
 * Keeps the current globals record in one function-local smart pointer, which Get reads and
 * Install replaces.
 */
#include "kiln/app/AppGlobals.h"

namespace Kiln {

namespace {

SmartPtr<AppGlobals>& CurrentGlobals() {
    // Built on first use, so the order in which files start up does not matter.
    static SmartPtr<AppGlobals> current;
    return current;
}

} // namespace

AppGlobals* AppGlobals::Get() {
    return CurrentGlobals().Get();
}

void AppGlobals::Install(AppGlobals* globals) {
    CurrentGlobals() = globals;
}

void AppGlobals::ReleaseAll() {
    pauseAudio = nullptr;
    assets.Reset();
    overlay.Reset();
    registry.Reset();
    device.Reset();
}

} // namespace Kiln
