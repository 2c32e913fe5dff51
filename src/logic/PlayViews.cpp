/*
 * Fills each null slot of a view bundle with one shared view object that does nothing.
 */
#include "logic/PlayViews.h"

namespace Echowood::Logic {

IgnoredViews& IgnoredViews::Instance() {
    // Built on first use; every caller shares this one object.
    static IgnoredViews views;
    return views;
}

PlayViews PlayViews::Completed() const {
    IgnoredViews& ignored = IgnoredViews::Instance();
    PlayViews complete;
    complete.playScreen = playScreen ? playScreen : &ignored;
    complete.log = log ? log : &ignored;
    complete.title = title ? title : &ignored;
    complete.menu = menu ? menu : &ignored;
    complete.map = map ? map : &ignored;
    complete.endGame = endGame ? endGame : &ignored;
    return complete;
}

} // namespace Echowood::Logic
