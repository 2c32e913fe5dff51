#pragma once

#include "kiln/input/AbstractInputContext.h"

#include <SDL/SDL.h>

namespace Kiln {

// The input context of the SDL window: maps SDL 1.2 key symbols to key codes, owns the Pause
// key (which toggles the listener's activity and marks the caption) and Alt+F4.
//
// Key repeat stays off, so one press gives one KeyDown. Modifiers are never combined with
// other keys: Shift arrives as KEY_SHIFT and listeners track it themselves.
class SdlInputContext : public AbstractInputContext {
public:
    // `title` is the window title, restored when the game resumes.
    explicit SdlInputContext(const WideString& title);
    ~SdlInputContext() override = default;

    // Handles a key press or release and returns 1; any other event is left alone and gives 0.
    virtual int HandleEvent(const SDL_Event& event);

    bool IsActive() const { return active; }

    // The key code of an SDL key symbol, or KEY_INVALID for a key that has none.
    static int KeyCodeFromSdl(SDLKey symbol);
    // The caption for the window: the title, with " (paused)" while not active.
    static NarrowString Caption(const WideString& title, bool active);

private:
    void KeyPressed(SDLKey symbol);
    void KeyReleased(SDLKey symbol);

    WideString title;
    bool shiftDown = false;
    bool altDown = false;
    bool active = true;
};

} // namespace Kiln
