#pragma once

#include "kiln/core/RefCounter.h"
#include "kiln/core/SmartPtr.h"
#include "kiln/core/String.h"
#include "kiln/graphics/Display.h"
#include "kiln/graphics/Geometry.h"
#include "kiln/input/AbstractInputContext.h"
#include "kiln/input/InputListener.h"
#include "kiln/registry/MachineInfo.h"

#include <cstdint>
#include <vector>

namespace Kiln {

class GfxContext;

// The application as the engine sees it: a set of hooks the frame calls. Every hook does
// nothing unless a derived class fills it in. The platform side (window, event pump, timing)
// is SdlApplication; the game derives from that.
//
// Constructing an application installs a fresh AppGlobals record and makes the application the
// current one; destroying it shuts the engine's single instances down.
//
// As the registry's MachineInfo it describes its current display, so the /machine keys follow
// every new video mode.
class AbstractApp : public RefCounter, public InputListener, public MachineInfo {
public:
    // Bit of `flags`: keep running (updating and drawing) while inactive.
    static constexpr uint8_t kRunWhileInactive = 8;

    AbstractApp();
    ~AbstractApp() override;

    // The application that exists, or null.
    static AbstractApp* Current();

    // Called once by Run before the first event.
    virtual void OnStart() {}
    // Called by Run on the quit event, just before it returns.
    virtual void OnQuit() {}
    // The display went away under the running application (its server ended, the session
    // closed): keep what a quit keeps (saves, settings), then the process ends at once. The
    // window and its drawing went with the display: nothing may draw, or free what was drawn.
    virtual void OnDisplayLost() {}
    // Key codes (KeyCodes.h) for the game, after the developer overlay had its look.
    virtual void OnKeyDown(int /*code*/) {}
    virtual void OnKeyUp(int /*code*/) {}
    // The application was paused (false) or resumed (true).
    virtual void OnActivate(bool /*active*/) {}
    // Advances the game by `frameTime`, a 16.16 fixed-point number of seconds.
    virtual void Update(int32_t& /*frameTime*/) {}
    // Draws the frame.
    virtual void Draw(GfxContext& /*context*/) {}
    // The window is now `width` × `height` in the game's pixels (window pixels divided by the
    // scale of -x2).
    virtual void OnResize(int /*width*/, int /*height*/) {}

    void OnCompositionCancelled() override {}
    void OnCompositionChanged(const WideString& /*composition*/, const WideString& /*text*/) override {}
    void OnTextChanged(const WideString& /*string*/, const WideString& /*text*/) override {}
    void OnTextReset(const WideString& /*text*/) override {}

    // The left button and the pointer. A touch list always holds exactly the one point.
    virtual void OnMouseDown(int /*x*/, int /*y*/) {}
    virtual void OnMouseUp(int /*x*/, int /*y*/) {}
    virtual void OnMouseMove(int /*x*/, int /*y*/) {}
    virtual void OnTouchesBegan(const std::vector<Point>& /*points*/) {}
    virtual void OnTouchesEnded(const std::vector<Point>& /*points*/) {}
    virtual void OnTouchesMoved(const std::vector<Point>& /*points*/) {}

    // Platform services the game calls.
    virtual void SetVideoMode(bool /*fullscreen*/, int /*width*/, int /*height*/) {}
    virtual void ShowCursor(bool /*visible*/) {}
    // Ends the main loop (the quit event reaches OnQuit first).
    void Quit() override {}
    // Hands `url` to the desktop to open; false when that could not be started.
    virtual bool OpenUrl(const WideString& /*url*/) { return false; }

    // Draws one frame: Draw, the developer overlay, DrawTop, then presents.
    virtual void Render();
    // Drawn over everything else, the overlay included.
    virtual void DrawTop(GfxContext& /*context*/) {}

    // Key routing: the developer overlay has the first look (KEY_TILDE toggles its console,
    // and an open console takes every key); otherwise the key goes to OnKeyDown / OnKeyUp.
    void InputKeyDown(int code) final;
    void InputKeyUp(int code) final;
    // Pauses (false) or resumes (true): the application stops updating and drawing unless
    // kRunWhileInactive is set, the sound output pauses or resumes, and OnActivate follows.
    void SetActive(bool active) final;

    // One frame of `seconds`: nothing while paused; otherwise the time in 16.16 seconds, times
    // the time skew, goes to Update (unless the developer console is open), then Render.
    void Tick(float seconds);

    // Seconds as 16.16 fixed point, truncated toward zero and held within the 32-bit range, so
    // that a stall of many hours is one long frame rather than a wrapped negative one.
    static int32_t ToFixedSeconds(float seconds);
    // `frameTime` × `skew`, both 16.16, computed in 64 bits and held within the 32-bit range.
    static int32_t ApplyTimeSkew(int32_t frameTime, int32_t skew);

    Display* GetDisplay() const { return display.Get(); }
    int GetScreenWidth() const override { return display ? display->GetWidth() : 0; }
    int GetScreenHeight() const override { return display ? display->GetHeight() : 0; }
    // The window's size in the game's pixels: window pixels divided by the scale (-x2), the
    // size the screens are laid out in.
    int GetViewWidth() const;
    int GetViewHeight() const;
    int GetOrientationCode() const override { return display ? display->GetOrientation() : 0; }
    AbstractInputContext* GetInputContext() const { return inputContext.Get(); }
    uint8_t GetFlags() const { return flags; }
    void SetFlags(uint8_t newFlags) { flags = newFlags; }
    bool IsPaused() const { return paused != 0; }

protected:
    SmartPtr<Display> display;
    SmartPtr<AbstractInputContext> inputContext;
    uint8_t flags = 0;
    uint8_t paused = 0;

private:
    int closingKey = -1; // the key that closed the console: its release never reaches the game
};

} // namespace Kiln
