#pragma once

#include "kiln/core/String.h"

namespace Kiln {

// What is known when the game's window could not be opened.
struct WindowFailure {
    const char* display = nullptr;      // $DISPLAY, or null when unset
    const char* forcedDriver = nullptr; // $SDL_VIDEODRIVER, or null when unset
    const char* driverName = nullptr;   // the video driver SDL started, or null when none started
    const char* sdlError = nullptr;     // SDL's own error text
};

// Says why the window could not be opened, in the terms of whoever started the game, and what to
// do about it: no display at all (DISPLAY unset or empty), a display that cannot be reached
// (SDL fell back from X11 to another driver, or started none), a display without OpenGL (the X11
// driver started but the OpenGL window failed), or a video driver forced through SDL_VIDEODRIVER
// that cannot open an OpenGL window; then, when `startCommand` (how the game is started from its
// build) is given, how to try the build on a virtual display. Several lines, each ending with a
// line feed.
NarrowString ExplainWindowFailure(const WindowFailure& failure, const NarrowString& startCommand);

} // namespace Kiln
