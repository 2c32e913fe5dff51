/*
 * Builds the explanation of a failed window from the environment and SDL's state. The checks run
 * from the most specific cause to the least, and every message ends with the optional
 * virtual-display advice.
 */
#include "kiln/app/WindowFailure.h"

#include <cstring>

namespace Kiln {

namespace {

bool IsEmpty(const char* text) {
    return !text || !*text;
}

NarrowString Quoted(const char* text) {
    return "\"" + NarrowString(text ? text : "") + "\"";
}

NarrowString SdlSays(const WindowFailure& failure) {
    return "SDL says: " + NarrowString(IsEmpty(failure.sdlError) ? "(no error text)" : failure.sdlError);
}

} // namespace

NarrowString ExplainWindowFailure(const WindowFailure& failure, const NarrowString& startCommand) {
    // Empty when there is no start command, so the messages end after their own advice.
    const NarrowString tryVirtual =
        startCommand.empty()
            ? NarrowString()
            : "To check that the build works without a desktop, run it on a virtual display: "
              "xvfb-run " +
                  startCommand + "\n";
    bool x11 = failure.driverName && std::strcmp(failure.driverName, "x11") == 0;
    // A forced driver other than x11 is blamed only when SDL did not end up running x11.
    if (!x11 && !IsEmpty(failure.forcedDriver) && std::strcmp(failure.forcedDriver, "x11") != 0) {
        return "The game cannot open its window: the video driver " + Quoted(failure.forcedDriver) +
               " chosen by SDL_VIDEODRIVER cannot open an OpenGL window (" + SdlSays(failure) + ").\n" +
               "Unset SDL_VIDEODRIVER and start the game from a desktop session.\n" + tryVirtual;
    }
    if (IsEmpty(failure.display)) {
        return NarrowString("The game cannot open its window: there is no display to open it on ") +
               "(DISPLAY is not set).\n" + "Start the game from a desktop session.\n" + tryVirtual;
    }
    // DISPLAY is set but SDL did not start x11, so the display itself could not be reached.
    if (!x11) {
        return "The game cannot open its window: the display DISPLAY=" + Quoted(failure.display) +
               " cannot be reached (" + SdlSays(failure) + ").\n" +
               "Start the game from a desktop session, or set DISPLAY to a display that is running.\n" +
               tryVirtual;
    }
    // Example: DISPLAY=":0" with driver "x11" reaches here, so the X server answered but the
    // OpenGL window failed.
    return "The game cannot open its window: the display DISPLAY=" + Quoted(failure.display) +
           " has no OpenGL (" + SdlSays(failure) + ").\n" +
           "Start the game from a desktop session whose graphics driver offers OpenGL (GLX).\n" + tryVirtual;
}

} // namespace Kiln
