#pragma once

#include "kiln/app/AbstractApp.h"
#include "kiln/input/SdlInputContext.h"

#include <SDL/SDL.h>

namespace Kiln {

// What the engine shows of the game that runs on it, given by the game at start-up.
struct AppIdentity {
    // The window's title; the caption adds " (paused)" while the game is paused.
    WideString title;
    // The command that starts the game from its build, told to a user whose window could not be
    // opened as the way to try it on a virtual display; empty for no such advice.
    NarrowString startCommand;
};

// The application on SDL 1.2: an OpenGL window of the logical size times the scale (from the
// frame settings), the event pump and the frame clock. The game derives from it.
class SdlApplication : public AbstractApp {
public:
    // The exit status of a program whose window could not be opened.
    static constexpr int kExitNoWindow = 2;

    // Opens the window, makes the graphics device, the display (turned to portrait) and the
    // input context. When the window cannot be opened it logs SDL's error and says why in the
    // terms of whoever started the game (no display, a display without OpenGL) and what to do;
    // the application then has no window, display, device or input context (HasWindow is false),
    // and the entry ends the program with kExitNoWindow instead of running it.
    explicit SdlApplication(const AppIdentity& identity);
    ~SdlApplication() override;

    // The SdlApplication that exists, or null.
    static SdlApplication* CurrentSdl();

    // `width` and `height` are logical; the window gets them times the scale.
    void SetVideoMode(bool fullscreen, int width, int height) override;
    void ShowCursor(bool visible) override;
    // Pushes a quit event; the loop ends when it reaches it.
    void Quit() override;
    // Hands the text to the desktop's opener (xdg-open), never through a shell.
    bool OpenUrl(const WideString& url) override;

    bool HasWindow() const { return windowOpen; }

    // The main loop: OnStart, then frames until the quit event, which calls OnQuit; returns 0.
    // The loop never sleeps: pacing comes from the buffer swap and the game. Without a window it
    // returns kExitNoWindow at once.
    int Run();

    // Handles one polled event; false when it was the quit event (OnQuit has then been called).
    bool HandleEvent(const SDL_Event& event);

private:
    // Sets a video mode of `width` × `height` window pixels and makes a new display for it.
    bool OpenVideoMode(int width, int height, Uint32 videoFlags);

    AppIdentity identity;
    SmartPtr<SdlInputContext> sdlInput;
    bool windowOpen = false;
};

} // namespace Kiln
