#pragma once

#include <SDL/SDL.h>

namespace Kiln {

class AbstractApp;
class SdlInputContext;

enum class EventOutcome {
    Handled, // the loop goes on
    Quit,    // the quit event: the loop ends
    Resize,  // the window was resized: the owner of the video mode takes over
};

// Offers `event` to the input context (when there is one), then turns pointer events into the
// application's hooks. Only the pressed left button's position is divided by `scale`; motion
// and release positions stay in window pixels. The wheel is a press and release of KEY_LEFT
// (up) or KEY_RIGHT (down) straight to the game, past the developer overlay.
EventOutcome RouteSdlEvent(AbstractApp& app, SdlInputContext* input, const SDL_Event& event, int scale);

} // namespace Kiln
