/*
 * Holds the frame and input plumbing shared by every application. Construction installs a fresh
 * AppGlobals and records the instance as current; destruction releases the globals, detaches
 * itself as input listener and clears the current pointer. Keys pass through the developer overlay
 * before the game sees them, and Tick turns float seconds into 16.16 fixed point, scales them by
 * the time skew, calls Update, then Render.
 */
#include "kiln/app/AbstractApp.h"

#include "kiln/app/AppGlobals.h"
#include "kiln/app/FrameSettings.h"
#include "kiln/graphics/GfxContext.h"
#include "kiln/input/KeyCodes.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Kiln {

namespace {

// Set by the constructor and cleared only by the destructor of that same instance.
AbstractApp* currentApp = nullptr;

int32_t Saturate(int64_t value) {
    if (value > std::numeric_limits<int32_t>::max()) {
        return std::numeric_limits<int32_t>::max();
    }
    if (value < std::numeric_limits<int32_t>::min()) {
        return std::numeric_limits<int32_t>::min();
    }
    return static_cast<int32_t>(value);
}

AppOverlay* Overlay() {
    AppGlobals* globals = AppGlobals::Get();
    // Null when no globals are installed; key routing and Tick then behave as if there were no
    // overlay.
    return globals ? globals->overlay.Get() : nullptr;
}

} // namespace

AbstractApp::AbstractApp() {
    AppGlobals::Install(new AppGlobals);
    currentApp = this;
}

AbstractApp::~AbstractApp() {
    if (AppGlobals* globals = AppGlobals::Get()) {
        globals->ReleaseAll();
    }
    AppGlobals::Install(nullptr);
    // The context may outlive us in another holder; it must not call back into a dead listener.
    if (inputContext && inputContext->GetListener() == this) {
        inputContext->SetListener(nullptr);
    }
    inputContext.Reset();
    display.Reset();
    if (currentApp == this) {
        currentApp = nullptr;
    }
}

AbstractApp* AbstractApp::Current() {
    return currentApp;
}

void AbstractApp::InputKeyDown(int code) {
    if (AppOverlay* overlay = Overlay()) {
        // The tilde toggles the console whether or not it is open and never reaches the game.
        if (code == KEY_TILDE) {
            overlay->ToggleConsole();
            return;
        }
        if (overlay->IsConsoleOpen()) {
            overlay->ConsoleKeyDown(code);
            // The key that closed the console is remembered so that InputKeyUp swallows its
            // release, which would otherwise reach OnKeyUp without a matching OnKeyDown.
            if (!overlay->IsConsoleOpen()) {
                closingKey = code;
            }
            return;
        }
    }
    OnKeyDown(code);
}

void AbstractApp::InputKeyUp(int code) {
    if (AppOverlay* overlay = Overlay()) {
        if (code == KEY_TILDE) {
            return;
        }
        if (overlay->IsConsoleOpen()) {
            overlay->ConsoleKeyUp(code);
            return;
        }
        // closingKey is cleared after one use, so later releases of that key reach the game again.
        if (code == closingKey) {
            closingKey = -1;
            return;
        }
    }
    OnKeyUp(code);
}

void AbstractApp::SetActive(bool active) {
    // With kRunWhileInactive set, paused is left untouched so Tick keeps running; audio and
    // OnActivate are still told either way.
    if (!(flags & kRunWhileInactive)) {
        paused = !active;
    }
    if (AppGlobals* globals = AppGlobals::Get(); globals && globals->pauseAudio) {
        globals->pauseAudio(!active);
    }
    OnActivate(active);
}

int32_t AbstractApp::ToFixedSeconds(float seconds) {
    // For example, 0.016 seconds times 65536 truncates to 1048; NaN becomes 0.
    double fixed = std::trunc(static_cast<double>(seconds) * 65536.0);
    if (std::isnan(fixed)) {
        return 0;
    }
    if (fixed >= static_cast<double>(std::numeric_limits<int32_t>::max())) {
        return std::numeric_limits<int32_t>::max();
    }
    if (fixed <= static_cast<double>(std::numeric_limits<int32_t>::min())) {
        return std::numeric_limits<int32_t>::min();
    }
    return static_cast<int32_t>(fixed);
}

int32_t AbstractApp::ApplyTimeSkew(int32_t frameTime, int32_t skew) {
    // Both values are 16.16, so the product has 32 fractional bits and the shift restores 16; a
    // skew of 32768 halves 65536 to 32768.
    return Saturate((static_cast<int64_t>(frameTime) * skew) >> 16);
}

void AbstractApp::Tick(float seconds) {
    if (paused) {
        return;
    }
    int32_t fixed = ToFixedSeconds(seconds);
    AppOverlay* overlay = Overlay();
    if (overlay) {
        // Frame time is recorded before the skew and even while the console is open.
        overlay->RecordFrameTime(fixed);
    }
    // An open console freezes updates, but drawing continues so the overlay stays visible.
    if (!overlay || !overlay->IsConsoleOpen()) {
        int32_t time = ApplyTimeSkew(fixed, GetFrameSettings().timeSkew);
        Update(time);
    }
    Render();
}

void AbstractApp::Render() {
    SmartPtr<GfxContext> context = display ? display->GetFrameContext() : nullptr;
    // With no display, no frame context or a failed Begin, the whole frame is skipped, Present
    // included.
    if (!context || !context->Begin()) {
        return;
    }
    Draw(*context);
    if (AppOverlay* overlay = Overlay()) {
        overlay->Draw(*context);
    }
    DrawTop(*context);
    context->Present();
}

int AbstractApp::GetViewWidth() const {
    // A scale below 1 counts as 1, which also rules out division by zero.
    return GetScreenWidth() / std::max(GetFrameSettings().window.scale, 1);
}

int AbstractApp::GetViewHeight() const {
    return GetScreenHeight() / std::max(GetFrameSettings().window.scale, 1);
}

} // namespace Kiln
