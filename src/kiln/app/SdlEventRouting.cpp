/*
 * Translates one SDL 1.2 event into application hooks and tells the caller whether to go on, quit
 * or handle a resize.
 */
#include "kiln/app/SdlEventRouting.h"

#include "kiln/app/AbstractApp.h"
#include "kiln/input/KeyCodes.h"
#include "kiln/input/SdlInputContext.h"

namespace Kiln {

namespace {

void PressAndRelease(AbstractApp& app, int code) {
    app.OnKeyDown(code);
    app.OnKeyUp(code);
}

} // namespace

EventOutcome RouteSdlEvent(AbstractApp& app, SdlInputContext* input, const SDL_Event& event, int scale) {
    if (input) {
        input->HandleEvent(event);
    }
    // A scale below 1 is treated as 1, so dividing the press positions never divides by zero.
    if (scale < 1) {
        scale = 1;
    }
    switch (event.type) {
    case SDL_MOUSEMOTION:
        // Motion is passed on only while no button or just the left button is held; a drag with
        // another button counts as handled but reaches no hook.
        if (event.motion.state == 0 || event.motion.state == SDL_BUTTON(SDL_BUTTON_LEFT)) {
            app.OnMouseMove(event.motion.x, event.motion.y);
            app.OnTouchesMoved({Point{event.motion.x, event.motion.y}});
        }
        return EventOutcome::Handled;
    case SDL_MOUSEBUTTONDOWN:
        switch (event.button.button) {
        case SDL_BUTTON_LEFT: {
            // Example: with scale 2, a press at window pixel (300, 500) reaches the game as (150,
            // 250).
            Point point{event.button.x / scale, event.button.y / scale};
            app.OnMouseDown(point.x, point.y);
            app.OnTouchesBegan({point});
            break;
        }
        case SDL_BUTTON_WHEELDOWN:
            PressAndRelease(app, KEY_RIGHT);
            break;
        case SDL_BUTTON_WHEELUP:
            PressAndRelease(app, KEY_LEFT);
            break;
        default:
            break;
        }
        return EventOutcome::Handled;
    case SDL_MOUSEBUTTONUP:
        if (event.button.button == SDL_BUTTON_LEFT) {
            app.OnMouseUp(event.button.x, event.button.y);
            app.OnTouchesEnded({Point{event.button.x, event.button.y}});
        }
        return EventOutcome::Handled;
    case SDL_QUIT:
        return EventOutcome::Quit;
    case SDL_VIDEORESIZE:
        return EventOutcome::Resize;
    default:
        return EventOutcome::Handled;
    }
}

} // namespace Kiln
